// Placeholder: sequential until the batch work lands.
#include "batchrunner.h"

#include "generator.h"
#include "randomsource.h"

std::optional<QList<QString>> runBatch(const Options &options, int count, QWidget *parent)
{
    Q_UNUSED(parent);
    SystemRandom random;
    PasswordGenerator generator(options, random);
    QList<QString> passwords;
    passwords.reserve(count);
    for (int i = 0; i < count; ++i)
        passwords.append(generator.generate());
    return passwords;
}
