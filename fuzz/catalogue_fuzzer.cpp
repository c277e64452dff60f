// Zimbrel Passwords: fuzz target for the catalogue loader.
// Loads the input through the program's own loader, then looks up every source text of the
// shipped catalogue, with and without a count, and some texts that are in no catalogue.
#include "app/translation.h"

#include <QFile>
#include <QList>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>

namespace {

struct Message
{
    QByteArray context, source, comment;
};

// The source texts of the German catalogue, which holds every text the program translates.
QList<Message> readMessages()
{
    QList<Message> messages;
    QFile file(QStringLiteral(SOURCE_TS));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", SOURCE_TS);
    QXmlStreamReader xml(&file);
    QByteArray context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"name")
            context = xml.readElementText().toUtf8();
        else if (name == u"source")
            messages.append(Message{context, xml.readElementText().toUtf8(), {}});
        else if (name == u"comment" && !messages.isEmpty())
            messages.last().comment = xml.readElementText().toUtf8();
    }
    if (messages.isEmpty())
        qFatal("no messages in %s", SOURCE_TS);
    // Texts no catalogue holds walk the tables to their ends.
    messages.append(Message{"ZimbrelPassDialog", "no such text", "a comment"});
    messages.append(Message{"QDialogButtonBox", "OK", {}});
    messages.append(Message{{}, {}, {}});
    return messages;
}

} // namespace

// How many inputs passed the check and were looked up in; the replay tool reports it.
int cataloguesLoaded = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QList<Message> messages = readMessages();
    CatalogueTranslator translator;
    // The input itself, not a copy: the check must not read a byte past its end.
    if (!translator.loadCatalogue(QByteArrayView(data, qsizetype(size))))
        return 0;
    ++cataloguesLoaded;
    for (const Message &m : messages)
        for (const int n : {-1, 0, 1, 2, 5, 11, 21, 101, 1001})
            (void)translator.translate(m.context.constData(), m.source.constData(),
                                       m.comment.constData(), n);
    return 0;
}
