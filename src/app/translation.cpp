// Zimbrel Passwords: finding the translation catalogue for the user's locale.
// Kept apart from main() so that the tests can run the same lookup.
#include "translation.h"

#include <QCoreApplication>
#include <QTranslator>

using namespace Qt::StringLiterals;

QString installedTranslationsPath()
{
    return QCoreApplication::applicationDirPath() + u"/../share/zimbrelpass/translations"_s;
}

bool loadTranslation(QTranslator &translator, const QString &localeName,
                     const QString &installedPath)
{
    const QString name = u"zimbrelpass_"_s + localeName;
    // A catalogue in the working directory wins; a menu launch starts in the home folder, so the
    // one the package installs is the fallback.
    if (translator.load(name))
        return true;
    return !installedPath.isEmpty() && translator.load(name, installedPath);
}
