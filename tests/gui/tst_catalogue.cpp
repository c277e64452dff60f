// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the catalogue check, with the German catalogue as lrelease compiles it (the
// fuzz target's corpus: plain and with -compress) and copies of it damaged by hand, one for each
// thing the toolkit's reader would trust.
// A damaged catalogue is never handed to QTranslator here: it could crash the test.
#include "app/catalogue.h"
#include "app/translation.h"
#include "cataloguewriter.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <tuple>

using namespace Qt::StringLiterals;

// Checks that compiled catalogues are accepted when sound and refused with the right fault when
// damaged, and that the lookup and the file reader pick only usable files. initTestCase() reads
// two sound catalogues that the data functions later use as raw material, so it has to succeed
// first. A typical damaged row parses one into sections, edits a section and joins them again; the
// test then expects one exact fault from checkCatalogue() and an emptied translator from
// loadCatalogue(). Rows that need a wrong section length edit the joined bytes instead, since
// joining recomputes the lengths.
Q_DECLARE_METATYPE(CatalogueFault)

namespace {

// The byte that opens each section. The enum is unscoped so that its values convert to the uchar
// that body(), remove() and header() take.
enum Tag : uchar {
    Contexts = 0x2f,
    Hashes = 0x42,
    Messages = 0x69,
    PluralRules = 0x88,
    Dependencies = 0x96,
    Language = 0xa7
};

// The body excludes the five header bytes, and the length is not kept: Catalogue::bytes() derives
// it from the body's size, so a body may grow or shrink freely.
struct Section
{
    uchar tag;
    QByteArray body;
};

// A catalogue taken apart into its sections, to be damaged and put together again.
struct Catalogue
{
    QByteArray magic;
    QList<Section> sections;

    // Splits at the lengths as they stand, without checking them, so it is meant for sound
    // catalogues. A section at position 16 with length 2 has its tag at 16, its length at 17 to 20
    // and its body at 21 and 22, and the next section starts at 23.
    static Catalogue parse(const QByteArray &bytes)
    {
        Catalogue c{bytes.left(16), {}};
        qsizetype pos = 16;
        while (pos < bytes.size()) {
            const auto length = qFromBigEndian<quint32>(bytes.constData() + pos + 1);
            c.sections.append({uchar(bytes[pos]), bytes.mid(pos + 5, length)});
            pos += 5 + length;
        }
        return c;
    }
    // The inverse of parse(): an unedited catalogue comes back byte for byte, so a row differs
    // from its source only by the damage done to it.
    QByteArray bytes() const
    {
        QByteArray out = magic;
        for (const Section &s : sections)
            out += header(s.tag, quint32(s.body.size())) + s.body;
        return out;
    }
    // One tag byte, then the length with its high byte first: PluralRules with length 2 gives 88
    // 00 00 00 02. Rows also append a bare header to make a section without a body.
    static QByteArray header(uchar tag, quint32 length)
    {
        QByteArray h(5, Qt::Uninitialized);
        h[0] = char(tag);
        qToBigEndian(length, h.data() + 1);
        return h;
    }
    // Returns the first matching body by reference, so writing to it edits the catalogue. The
    // reference must not be kept across a change to the list of sections. A tag that is not there
    // ends the program, so a row cannot quietly go undamaged.
    QByteArray &body(uchar tag)
    {
        for (Section &s : sections)
            if (s.tag == tag)
                return s.body;
        qFatal("no section %x", tag);
    }
    void remove(uchar tag)
    {
        sections.removeIf([tag](const Section &s) { return s.tag == tag; });
    }
};

// Overwrites four bytes in place, so pos + 4 must not pass the end. data() detaches first, which
// keeps the catalogue that the array was copied from unchanged.
void put32(QByteArray &bytes, qsizetype pos, quint32 value)
{
    qToBigEndian(value, bytes.data() + pos);
}

quint32 get32(const QByteArray &bytes, qsizetype pos)
{
    return qFromBigEndian<quint32>(bytes.constData() + pos);
}

// The hash table entry whose record lies last in the messages section.
qsizetype lastRecordEntry(const QByteArray &hashes)
{
    // An entry is eight bytes, a hash and then the record's offset, hence the + 4. The result is
    // the entry's position in the table and not the record's offset: with offsets 0, 40 and 20 it
    // is 8.
    qsizetype best = 0;
    for (qsizetype entry = 0; entry < hashes.size(); entry += 8)
        if (get32(hashes, entry + 4) > get32(hashes, best + 4))
            best = entry;
    return best;
}

// Position of the first field with `tag` in the record that the first hash entry points to.
qsizetype firstRecordField(const Catalogue &c, uchar tag)
{
    // body() is not const, but both arrays are only read here, so casting the const away changes
    // nothing in the catalogue.
    const QByteArray &hashes = const_cast<Catalogue &>(c).body(Hashes);
    const QByteArray &messages = const_cast<Catalogue &>(c).body(Messages);
    qsizetype pos = get32(hashes, 4);
    while (uchar(messages[pos]) != tag) {
        const uchar t = uchar(messages[pos]);
        // Steps over one field: tag 1 stands alone, tag 5 has four bytes after it, and the others
        // carry a four-byte length and that many bytes. A field of length 10 is thus 15 bytes
        // long. Finding the tag is the loop's only exit, so the wanted field has to exist.
        pos += t == 1 ? 1 : t == 5 ? 5 : 5 + get32(messages, pos + 1);
    }
    return pos;
}

// A file that cannot be opened reads as empty, so callers have to notice emptiness themselves.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCatalogue final : public QObject
{
    Q_OBJECT

private:
    QByteArray shipped;    // as the build compiles it: no context table
    QByteArray compressed; // lrelease -compress: with a context table

private slots:
    void initTestCase()
    {
        shipped = readAll(QStringLiteral(CORPUS_DIR "/shipped_de.qm"));
        compressed = readAll(QStringLiteral(CORPUS_DIR "/compressed_de.qm"));
        QVERIFY(!shipped.isEmpty());
        // An unreadable file would parse into no sections and fail here. The fixed count also
        // backs contextTableGoesLast(), which takes the context table by its index, 3.
        QCOMPARE(Catalogue::parse(compressed).sections.size(), 5);
    }

    void soundCataloguesLoad_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("generate"); // the main dialog's Generate, translated
        QTest::newRow("shipped") << shipped << u"&Generieren"_s;
        QTest::newRow("with a context table") << compressed << u"&Generieren"_s;
        // Sixteen bytes with no section at all are a sound catalogue that translates nothing,
        // hence the null string expected.
        QTest::newRow("magic alone") << shipped.left(16) << QString();
        Catalogue noRules = Catalogue::parse(shipped);
        noRules.remove(PluralRules);
        QTest::newRow("no plural rules") << noRules.bytes() << u"&Generieren"_s;
    }
    void soundCataloguesLoad()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, generate);
        QCOMPARE(checkCatalogue(bytes), CatalogueFault::None);
        CatalogueTranslator translator;
        QVERIFY(translator.loadCatalogue(bytes, u"test.qm"_s));
        QCOMPARE(translator.sourceFile(), u"test.qm"_s);
        QCOMPARE(translator.translate("ZimbrelPassDialog", "&Generate"), generate);
        if (!generate.isEmpty())
            QCOMPARE(translator.translate("PasswordListDialog", "Password List"),
                     u"Passwortliste"_s);
        // A null string, unlike an empty one, is how a translator says that it has no entry for
        // the text.
        QVERIFY(translator.translate("NoSuchContext", "&Generate").isNull());
    }

    // lrelease ends the last context list at the table's end; a lookup of a context in that
    // list's bucket reads on past it. With the table last, it reads the array's 0 byte.
    void contextTableGoesLast()
    {
        // Preparing may only move the table: the total size and the table's body have to stay the
        // same, and a catalogue without a table has to come back unchanged.
        const QByteArray prepared = prepareCatalogue(compressed);
        QCOMPARE(prepared.size(), compressed.size());
        const Catalogue before = Catalogue::parse(compressed), after = Catalogue::parse(prepared);
        QCOMPARE(after.sections.last().tag, uchar(Contexts));
        QCOMPARE(after.sections.last().body, before.sections[3].body);
        QCOMPARE(prepareCatalogue(shipped), shipped);

        CatalogueTranslator translator;
        QVERIFY(translator.loadCatalogue(compressed));
        // Made-up contexts, so that lookups fall into many different buckets. Each has to end in
        // null, whichever list it walks.
        for (int i = 0; i < 2000; ++i)
            QVERIFY(translator
                        .translate(QByteArray("Context" + QByteArray::number(i)).constData(),
                                   "&Generate")
                        .isNull());
        QCOMPARE(translator.translate("BatchRunner", "Cancel"), u"Abbrechen"_s);
    }

    void damagedCataloguesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<CatalogueFault>("fault");
        using F = CatalogueFault;
        const auto row = [](const char *name, const QByteArray &bytes, F fault) {
            QTest::newRow(name) << bytes << fault;
        };
        // Each damage starts from a sound catalogue.
        const auto damage = [](const QByteArray &from, const std::function<void(Catalogue &)> &f) {
            // The lambda gets its own parsed copy, so rows cannot affect one another or the shared
            // catalogues.
            Catalogue c = Catalogue::parse(from);
            f(c);
            return c.bytes();
        };

        row("empty file", QByteArray(), F::BadMagic);
        row("magic cut short", shipped.left(15), F::BadMagic);
        QByteArray badMagic = shipped;
        // Flipping the lowest bit makes the byte wrong whatever its value was.
        badMagic[7] = char(badMagic[7] ^ 1);
        row("one magic byte wrong", badMagic, F::BadMagic);
        row("too large", shipped + QByteArray(maxCatalogueSize, 'x'), F::TooLarge);

        row("stray bytes after the last section", shipped + "\x88\0\0", F::SectionHeaderCut);
        row("unknown section tag", damage(shipped, [](Catalogue &c) { c.sections[1].tag = 0x50; }),
            F::UnknownSection);
        row("section tag 0", damage(shipped, [](Catalogue &c) { c.sections[2].tag = 0; }),
            F::UnknownSection);
        // The language tag is already in use in this catalogue, so the row also fixes an order: an
        // empty section is reported ahead of a repeated one.
        row("section of length 0", shipped + Catalogue::header(Language, 0), F::EmptySection);
        QByteArray longLast = shipped;
        // The last body is two bytes and its length is the four before them: in a file of 100
        // bytes the length lies at 94 to 97. The raw bytes are edited because bytes() would write
        // the right length again.
        put32(longLast, longLast.size() - 2 - 4, 3); // the plural rules' length, 2 -> 3
        row("last section one byte too long", longLast, F::SectionPastEnd);
        QByteArray hugeSection = shipped;
        // The length sits right after the 16 magic bytes and the tag. A sum kept in 32 bits would
        // wrap, 16 + 5 + 4294967295 giving 20, and seem to lie inside the file.
        put32(hugeSection, 16 + 1, 0xffffffff); // the language section comes first
        row("section length 2^32-1", hugeSection, F::SectionPastEnd);
        row("section repeated",
            damage(shipped, [](Catalogue &c) { c.sections.append(c.sections[0]); }),
            F::RepeatedSection);
        row("dependency list",
            damage(shipped,
                   [](Catalogue &c) {
                       QByteArray list;
                       QDataStream stream(&list, QIODevice::WriteOnly);
                       // The list is written the way QDataStream stores strings, so the section is
                       // refused for being there and not for being malformed.
                       stream << u"/tmp/other.qm"_s;
                       c.sections.append({Dependencies, list});
                   }),
            F::NamesOtherFiles);

        row("context table of one byte",
            damage(compressed, [](Catalogue &c) { c.body(Contexts).truncate(1); }),
            F::ContextTableCut);
        row("context buckets past the table",
            damage(compressed,
                   [](Catalogue &c) {
                       QByteArray &t = c.body(Contexts);
                       // The table now claims as many buckets as it has bytes. At 100 bytes that
                       // would take 2 + 2 * 100 = 202, more than the table holds.
                       qToBigEndian(quint16(t.size()), t.data());
                   }),
            F::ContextTableCut);
        row("context table of size 0",
            damage(compressed,
                   [](Catalogue &c) { qToBigEndian(quint16(0), c.body(Contexts).data()); }),
            F::ContextTableEmpty);
        row("context bucket past the names",
            damage(compressed,
                   [](Catalogue &c) {
                       QByteArray &t = c.body(Contexts);
                       // Every bucket is overwritten, so whichever one is checked first is wrong.
                       // Offsets count in two-byte units from the end of the buckets, so 0xffff
                       // points 131070 bytes past them.
                       for (qsizetype b = 2; b < 2 + 2 * qFromBigEndian<quint16>(t.constData());
                            b += 2)
                           qToBigEndian(quint16(0xffff), t.data() + b);
                   }),
            F::ContextNameCut);
        row("context names cut inside a name",
            damage(compressed, [](Catalogue &c) { c.body(Contexts).chop(1); }), F::ContextNameCut);
        row("context name longer than the table",
            damage(compressed,
                   [](Catalogue &c) {
                       QByteArray &t = c.body(Contexts);
                       const quint16 buckets = qFromBigEndian<quint16>(t.constData());
                       // A bucket of 0 has no list and is skipped. For the others this finds the
                       // length byte of the list's first name: with 5 buckets and an offset of 3
                       // it is at 2 + 10 + 6 = 18.
                       for (qsizetype b = 2; b < 2 + 2 * buckets; b += 2)
                           if (const quint16 list = qFromBigEndian<quint16>(t.constData() + b))
                               t[2 + 2 * buckets + 2 * list] = char(0xff);
                   }),
            F::ContextNameCut);

        row("hash table of half an entry more",
            damage(shipped, [](Catalogue &c) { c.body(Hashes).append(4, '\0'); }),
            F::HashTableRagged);
        // Position 12 is the offset in the second entry, 8 + 4. An offset equal to the section's
        // size is the smallest one that lies outside it.
        row("hash offset at the end of the messages",
            damage(
                shipped,
                [](Catalogue &c) { put32(c.body(Hashes), 12, quint32(c.body(Messages).size())); }),
            F::OffsetOutside);
        row("hash offset 2^32-1",
            damage(shipped, [](Catalogue &c) { put32(c.body(Hashes), 4, 0xffffffff); }),
            F::OffsetOutside);
        row("hash table without messages",
            damage(shipped, [](Catalogue &c) { c.remove(Messages); }), F::OffsetOutside);

        row("record tag unknown",
            damage(shipped,
                   [](Catalogue &c) { c.body(Messages)[firstRecordField(c, 6)] = char(0x42); }),
            F::RecordTagUnknown);
        row("record tag of the old UTF-16 source",
            damage(shipped,
                   [](Catalogue &c) { c.body(Messages)[firstRecordField(c, 6)] = char(2); }),
            F::RecordTagUnknown);
        row("translation past the section",
            damage(shipped,
                   [](Catalogue &c) {
                       // The + 1 skips the field's tag to reach its length. The value is even and
                       // positive as an int, so neither the odd-length rule nor a sign test can
                       // catch it; only the section's end can.
                       put32(c.body(Messages), firstRecordField(c, 3) + 1, 0x7ffffffe);
                   }),
            F::RecordFieldCut);
        row("translation length negative as int",
            damage(shipped,
                   [](Catalogue &c) {
                       // Read as a signed int this is -16, which would pass a check that only asks
                       // whether the length is too large.
                       put32(c.body(Messages), firstRecordField(c, 3) + 1, 0xfffffff0);
                   }),
            F::RecordFieldCut);
        row("source text past the section",
            damage(
                shipped,
                [](Catalogue &c) { put32(c.body(Messages), firstRecordField(c, 6) + 1, 0x10000); }),
            F::RecordFieldCut);
        row("last record without its end",
            damage(shipped,
                   [](Catalogue &c) {
                       QByteArray &m = c.body(Messages);
                       // Keeps just the first byte of the last record: at offset 500 the section
                       // ends after 501 bytes. The record has to be the last one, or the cut would
                       // leave other entries pointing outside.
                       m.truncate(get32(c.body(Hashes), lastRecordEntry(c.body(Hashes)) + 4) + 1);
                   }),
            F::RecordFieldCut);
        row("length field cut by the section's end",
            damage(shipped,
                   [](Catalogue &c) {
                       QByteArray &m = c.body(Messages);
                       const quint32 last
                           = get32(c.body(Hashes), lastRecordEntry(c.body(Hashes)) + 4);
                       // Leaves the record's first tag and two of the four bytes of its length.
                       m.truncate(last + 3);
                   }),
            F::RecordFieldCut);
        row("translation of odd length",
            damage(shipped,
                   [](Catalogue &c) {
                       QByteArray &m = c.body(Messages);
                       const qsizetype pos = firstRecordField(c, 3) + 1;
                       // Translations are UTF-16, two bytes a unit, so a length of 20 lowered to
                       // 19 cannot be right.
                       put32(m, pos, get32(m, pos) - 1);
                   }),
            F::TranslationOdd);

        // Records shared by hash entries: each lookup of a text walks every record of its hash.
        row("two hash entries, one record",
            damage(shipped,
                   [](Catalogue &c) { put32(c.body(Hashes), 12, get32(c.body(Hashes), 4)); }),
            F::RecordsShared);
        // The second entry starts at a field boundary inside the first record, so its fields read
        // properly from there to the end. Only the overlap is wrong.
        row("hash entry into another's record",
            damage(
                shipped,
                [](Catalogue &c) { put32(c.body(Hashes), 12, quint32(firstRecordField(c, 6))); }),
            F::RecordsShared);
        {
            // A translation holding U+0001, whose low byte is an end tag, and an entry at it.
            QByteArray messages = CatalogueWriter::record({"C", "a", {}, QString(QChar(1))});
            QByteArray hashes;
            CatalogueWriter::append32(hashes, CatalogueWriter::hash("a", {}));
            CatalogueWriter::append32(hashes, 0);
            CatalogueWriter::append32(hashes, CatalogueWriter::hash("a", {}));
            // Offset 6 is the low byte of U+0001: the tag is at 0, the length at 1 to 4 and the
            // character's two bytes at 5 and 6. Read from there, it looks like a complete record
            // holding nothing but its end.
            CatalogueWriter::append32(hashes, 6);
            row("hash entry inside another record's translation",
                CatalogueWriter::assemble(hashes, messages), F::RecordsShared);
        }
        // 65,536 entries with one text's hash at one long record: 17 s to start, or 18 s for
        // each About opening.
        for (const auto &[name, context, source] :
             {std::tuple{"65,536 entries at one record of a label's text", "ZimbrelPassDialog",
                         "New password:"},
              std::tuple{"65,536 entries at one record of About's title", "AboutDialog",
                         "About..."}}) {
            const QByteArray record
                = CatalogueWriter::record({context, source, {}, QString(200000, u'x')});
            QByteArray hashes;
            for (int i = 0; i < 65536; ++i) {
                CatalogueWriter::append32(hashes, CatalogueWriter::hash(source, {}));
                CatalogueWriter::append32(hashes, 0);
            }
            const QByteArray bytes = CatalogueWriter::assemble(hashes, record);
            // The entries take 65536 * 8 = 524,288 bytes and the translation 400,000. The file has
            // to stay within the size limit, or the row would be refused as too large and prove
            // nothing about shared records.
            QVERIFY(bytes.size() <= maxCatalogueSize);
            row(name, bytes, F::RecordsShared);
        }

        const auto rules = [&](const QByteArray &code) {
            return damage(shipped, [code](Catalogue &c) { c.body(PluralRules) = code; });
        };
        row("plural rule without its operand", rules("\x01"), F::BadPluralRules);
        row("plural range without its top", rules("\x04\x01"), F::BadPluralRules);
        // The length is given because a plain literal would stop at its leading zero byte and
        // leave the rules empty.
        row("plural operator 0", rules(QByteArray("\x00\x01", 2)), F::BadPluralRules);
        row("plural operator with the high bit", rules("\x81\x01"), F::BadPluralRules);
        row("plural rules ending in a join", rules("\x01\x01\xfd"), F::BadPluralRules);
        row("plural rules joined by a non-join", rules("\x01\x01\x05\x01\x01"), F::BadPluralRules);

        // If the file could not be read, the row would hold no bytes and fail with BadMagic, so a
        // missing sample does not pass unnoticed.
        row("eight bytes changed (crashed the program at start)",
            readAll(QStringLiteral(REGRESSION_DIR "/eight-bytes-changed.qm")), F::RecordFieldCut);
    }
    void damagedCataloguesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(CatalogueFault, fault);
        QCOMPARE(checkCatalogue(bytes), fault);
        CatalogueTranslator translator;
        // Loaded with a good catalogue first, so that the checks after the refusal can tell an
        // emptied translator from one that never held anything.
        QVERIFY(translator.loadCatalogue(shipped));
        // A refused catalogue leaves the translator empty, not holding the last good one.
        QVERIFY(!translator.loadCatalogue(bytes, u"damaged.qm"_s));
        QVERIFY(translator.isEmpty());
        QVERIFY(translator.sourceFile().isEmpty());
        QVERIFY(translator.translate("ZimbrelPassDialog", "&Generate").isNull());
    }

    void pluralRulesTheReaderAccepts_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("n == 1") << QByteArray("\x01\x01");
        QTest::newRow("n % 10 in 2..4 and not n % 100 in 12..14, else")
            << QByteArray("\x14\x02\x04\xfd\x2c\x0c\x0e\xff\x01\x01");
        // The explicit length keeps the final zero, the operand of n <= 0. Without it the last
        // operator would lack its operand, which is a fault.
        QTest::newRow("n < 2 or n <= 0") << QByteArray("\x02\x02\xfe\x03\x00", 5);
    }
    void pluralRulesTheReaderAccepts()
    {
        QFETCH(QByteArray, code);
        Catalogue c = Catalogue::parse(shipped);
        c.body(PluralRules) = code;
        QCOMPARE(checkCatalogue(c.bytes()), CatalogueFault::None);
        CatalogueTranslator translator;
        QVERIFY(translator.loadCatalogue(c.bytes()));
    }

    // The folder tried after the working directory, where each platform's packages put the
    // catalogue; a damaged candidate in the working directory does not stop the lookup there.
    void fallbackFolder()
    {
        // ---- where the packages put the catalogue ----
#ifdef Q_OS_WIN
        const QString expected = QCoreApplication::applicationDirPath();
#else
        const QString expected
            = QCoreApplication::applicationDirPath() + u"/../share/zimbrelpass/translations"_s;
#endif
        // ----
        QCOMPARE(QDir::cleanPath(installedTranslationsPath()), QDir::cleanPath(expected));

        QTemporaryDir work, installed;
        // The damaged copy has the full locale name and lies in the folder tried first, while the
        // sound one has the shorter name and lies in the second folder. The lookup therefore has
        // to get past the damaged file to reach it.
        QVERIFY(QFile::copy(QStringLiteral(REGRESSION_DIR "/eight-bytes-changed.qm"),
                            work.filePath(u"zimbrelpass_de_DE.qm"_s)));
        QVERIFY(QFile::copy(QStringLiteral(CORPUS_DIR "/shipped_de.qm"),
                            installed.filePath(u"zimbrelpass_de.qm"_s)));
        const QString start = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        CatalogueTranslator translator;
        const bool loaded = loadTranslation(translator, u"de_DE"_s, installed.path());
        // The working directory belongs to the whole process, so it is put back before any check
        // that could return early, and before the temporary folder is removed. The result waits in
        // `loaded` for that reason.
        QDir::setCurrent(start);
        QVERIFY(loaded);
        // Canonical paths are compared because a temporary folder may be reached through a link
        // and so be spelled in two ways.
        QCOMPARE(QFileInfo(translator.sourceFile()).canonicalFilePath(),
                 QFileInfo(installed.filePath(u"zimbrelpass_de.qm"_s)).canonicalFilePath());
        QCOMPARE(translator.translate("ZimbrelPassDialog", "&Generate"), u"&Generieren"_s);
    }

    void readsOnlyRegularFilesWithinTheLimit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("read");
        // Reading and judging are separate: an empty file is read successfully, and it is
        // checkCatalogue() that refuses its bytes. The cast gives the value the column's exact
        // type, which Qt Test insists on.
        QTest::newRow("empty file") << u"file"_s << qsizetype(0) << true;
        // The limit itself is still allowed; one byte more is refused.
        QTest::newRow("file at the limit") << u"file"_s << maxCatalogueSize << true;
        QTest::newRow("file one byte over") << u"file"_s << maxCatalogueSize + 1 << false;
        QTest::newRow("missing") << u"missing"_s << qsizetype(0) << false;
        QTest::newRow("directory") << u"directory"_s << qsizetype(0) << false;
        QTest::newRow("dangling link") << u"dangling"_s << qsizetype(0) << false;
        QTest::newRow("link to a file") << u"link"_s << qsizetype(10) << true;
        QTest::newRow("FIFO, never waited on") << u"fifo"_s << qsizetype(0) << false;
        QTest::newRow("device") << u"device"_s << qsizetype(0) << false;
    }
    void readsOnlyRegularFilesWithinTheLimit()
    {
        QFETCH(QString, kind);
        QFETCH(qsizetype, size);
        QFETCH(bool, read);
        // ---- links, FIFOs and devices as POSIX systems have them ----
#ifdef Q_OS_WIN
        if (kind != u"file"_s && kind != u"missing"_s && kind != u"directory"_s)
            QSKIP("POSIX file kinds");
#endif
        // ----
        QTemporaryDir root;
        const QString path = root.filePath(u"zimbrelpass_de.qm"_s);
        const QByteArray content(size, 'q');
        const auto write = [&](const QString &to) {
            QFile f(to);
            // A short write counts as a failure. The file is closed when the lambda returns, so
            // the content is on disk before it is read back.
            return f.open(QIODevice::WriteOnly) && f.write(content) == size;
        };
        if (kind == u"file"_s) {
            QVERIFY(write(path));
        } else if (kind == u"directory"_s) {
            QVERIFY(QDir(root.path()).mkdir(u"zimbrelpass_de.qm"_s));
        } else if (kind == u"dangling"_s) {
            // The target is never created, so the link exists but leads nowhere.
            QVERIFY(QFile::link(root.filePath(u"gone"_s), path));
        } else if (kind == u"link"_s) {
            QVERIFY(write(root.filePath(u"target"_s)));
            QVERIFY(QFile::link(root.filePath(u"target"_s), path));
        } else if (kind == u"fifo"_s) {
            QProcess mkfifo;
            mkfifo.start(u"mkfifo"_s, {path});
            // A timeout of -1 waits as long as the command needs. The wait also fails if mkfifo
            // could not be started.
            QVERIFY(mkfifo.waitForFinished(-1) && mkfifo.exitCode() == 0);
        } else if (kind == u"device"_s) {
            // The device has no end, so a reader that simply read everything would never return.
            // It is reached through a link, as the regular file in the row "link to a file" is, so
            // the target's kind has to decide and not the link.
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        }
        // The optional keeps a refused file apart from an empty one, which has a value of no
        // bytes.
        const std::optional<QByteArray> bytes = readCatalogueFile(path);
        QCOMPARE(bytes.has_value(), read);
        if (read)
            QCOMPARE(*bytes, content);
    }
};

// The application object made here is also what applicationDirPath() in fallbackFolder() relies
// on.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
