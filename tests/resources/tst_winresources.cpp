// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: tests of the Windows resource script.
// Compiles images/zimbrelpass.rc to a .res and checks the icon and the version block in it.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest/qtestassert.h>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Runs windres on the resource script, decodes the resulting .res bytes and compares them with
// expected values. initTestCase compiles and parses once, filling m_resources and m_version, and
// the test slots only read these, so they don't depend on each other's order. Reader is the shared
// little-endian cursor: parseRes uses it to cut the file into Resource entries, parseVersionNode
// to turn the version resource into a tree. A read past the end of the data aborts the whole
// program through QTEST_ASSERT, while a wrong value fails just the current slot.
constexpr quint16 rtIcon = 3;
constexpr quint16 rtGroupIcon = 14;
constexpr quint16 rtVersion = 16;
constexpr int langEnglishUs = 0x0409;

// A resource type or name: a number or a string.
struct ResId
{
    // Set for a numeric id, with name left empty; unset when name holds the id. The defaulted
    // comparison covers both members.
    std::optional<quint16> number;
    QString name;
    bool operator==(const ResId &) const = default;
};

struct Resource
{
    ResId type;
    ResId name;
    int language = 0;
    QByteArray data;
};

class Reader
{
public:
    explicit Reader(const QByteArray &bytes, qsizetype pos = 0)
        : m_bytes(bytes)
        , m_pos(pos)
    {}

    // align4 may move the position past the end, in which case this is false even for n = 0.
    bool fits(qsizetype n) const { return m_pos >= 0 && m_pos + n <= m_bytes.size(); }
    int u16()
    {
        QTEST_ASSERT(fits(2));
        const int v = byte(m_pos) | byte(m_pos + 1) << 8;
        m_pos += 2;
        return v;
    }
    quint32 u32()
    {
        QTEST_ASSERT(fits(4));
        const quint32 v = quint32(byte(m_pos)) | quint32(byte(m_pos + 1)) << 8
                          | quint32(byte(m_pos + 2)) << 16 | quint32(byte(m_pos + 3)) << 24;
        m_pos += 4;
        return v;
    }
    // A NUL-terminated UTF-16LE string.
    QString wstr()
    {
        QString s;
        for (int c = u16(); c != 0; c = u16())
            s.append(QChar(c));
        return s;
    }
    // A first unit of 0xFFFF marks a numeric id in the next unit. The test peeks without moving,
    // because otherwise that unit is already the first character of the string.
    ResId id()
    {
        QTEST_ASSERT(fits(2));
        if (byte(m_pos) == 0xFF && byte(m_pos + 1) == 0xFF) {
            u16();
            return {quint16(u16()), {}};
        }
        return {std::nullopt, wstr()};
    }
    QByteArray take(qsizetype n)
    {
        QTEST_ASSERT(fits(n));
        const QByteArray out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    // Rounds up to a multiple of 4 counted from the start of m_bytes: 5 becomes 8, 8 stays 8.
    void align4() { m_pos = (m_pos + 3) & ~qsizetype(3); }
    qsizetype pos() const { return m_pos; }

private:
    // Going through quint8 keeps bytes from 0x80 up positive; a sign-extended 0xFF would be -1 and
    // set all the higher bits when combined with the other bytes.
    int byte(qsizetype at) const { return quint8(m_bytes.at(at)); }

    // QByteArray shares its data implicitly, so the many short-lived Readers made by the parsers
    // don't copy the file.
    QByteArray m_bytes;
    qsizetype m_pos;
};

// Each entry is a header, its data and padding to a 4-byte boundary. With numeric type and name
// the header takes 32 bytes, the least that the loop needs to go on; a shorter tail is ignored.
QList<Resource> parseRes(const QByteArray &bytes)
{
    QList<Resource> out;
    Reader r(bytes);
    while (r.fits(32)) {
        const qsizetype start = r.pos();
        const quint32 dataSize = r.u32();
        const quint32 headerSize = r.u32();
        Resource res;
        res.type = r.id();
        res.name = r.id();
        r.align4();
        r.u32(); // data version
        r.u16(); // memory flags
        res.language = r.u16();
        // Jumping by headerSize passes over the header fields after the language, which aren't
        // read here.
        Reader body(bytes, start + headerSize);
        res.data = body.take(dataSize);
        // dataSize leaves out the padding, hence the alignment: an entry at 0 with a 32-byte
        // header and 5 data bytes ends at 37, and the next one starts at 40.
        r = Reader(bytes, start + headerSize + dataSize);
        r.align4();
        if (dataSize != 0) // the .res file starts with an empty marker entry
            out.append(res);
    }
    return out;
}

// One node of a version block: wLength, wValueLength, wType, key, value, children.
struct VersionNode
{
    QString key;
    bool text = false;
    QByteArray value;
    QList<VersionNode> children;
};

// Parses the node at pos and, recursively, its children. The length counts from pos and includes
// the children, so they fill whatever is left before pos + length. Callers pass the whole block
// and an aligned pos, since padding is worked out from the start of the bytes.
VersionNode parseVersionNode(const QByteArray &bytes, qsizetype pos)
{
    Reader r(bytes, pos);
    const int length = r.u16();
    const int valueLength = r.u16();
    VersionNode node;
    node.text = r.u16() == 1;
    node.key = r.wstr();
    r.align4();
    // For text values the length counts UTF-16 units, including the terminating NUL.
    node.value = r.take(node.text ? valueLength * 2 : valueLength);
    r.align4();
    while (r.pos() < pos + length) {
        VersionNode child = parseVersionNode(bytes, r.pos());
        // The recursive call has its own Reader and leaves r at the child's start, so the length
        // is read again to step over the child.
        const int childLength = Reader(bytes, r.pos()).u16();
        // A zero length would leave r in place and repeat the same child forever.
        QTEST_ASSERT(childLength > 0);
        node.children.append(child);
        // The child's length excludes the padding behind it: a child at 40 with length 30 ends at
        // 70, and its sibling starts at 72.
        r = Reader(bytes, r.pos() + childLength);
        r.align4();
    }
    return node;
}

// Drops one terminating NUL only, so any further NULs counted in the value stay and show up in the
// comparison.
QString textValue(const QByteArray &value)
{
    QString s = QString::fromUtf16(reinterpret_cast<const char16_t *>(value.constData()),
                                   value.size() / 2);
    if (s.endsWith(QChar(0)))
        s.chop(1);
    return s;
}

} // namespace

class TestWinResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void iconGroup();
    void iconImage();
    void fixedVersionInfo();
    void stringTable();
    void translation();

private:
    // Returns the first match in file order, or null. The pointer refers into m_resources and is
    // valid while that list is unchanged. Types given as strings never match.
    const Resource *find(quint16 type) const;
    VersionNode m_version;
    QList<Resource> m_resources;
    QTemporaryDir m_dir;
};

const Resource *TestWinResources::find(quint16 type) const
{
    for (const Resource &res : m_resources)
        if (res.type.number == type)
            return &res;
    return nullptr;
}

// Qt Test calls this before the other slots and doesn't run them if it fails or skips, so they can
// rely on the parsed data.
void TestWinResources::initTestCase()
{
    const QString program = QString::fromUtf8(ZIMBREL_WINDRES);
    // CMake's find_program leaves a value ending in -NOTFOUND when it finds nothing.
    if (program.isEmpty() || program.endsWith(u"-NOTFOUND"_s))
        QSKIP("windres not found (Debian: binutils-mingw-w64-x86-64)");
    QVERIFY(m_dir.isValid());
    const QString resFile = m_dir.filePath(u"zimbrelpass.res"_s);
    QProcess windres;
    windres.setProcessChannelMode(QProcess::MergedChannels);
    // Outside a MinGW toolchain windres lacks its own gcc; the host compiler preprocesses.
    windres.start(program,
                  {u"--preprocessor=%1"_s.arg(QString::fromUtf8(ZIMBREL_PREPROCESSOR)),
                   u"--preprocessor-arg=-E"_s, u"--preprocessor-arg=-xc"_s,
                   u"--preprocessor-arg=-DRC_INVOKED"_s,
                   u"--include-dir=%1"_s.arg(QString::fromUtf8(ZIMBREL_GENERATED_DIR)), u"-O"_s,
                   u"res"_s, QString::fromUtf8(ZIMBREL_RC_FILE), u"-o"_s, resFile});
    // Waits without a time limit; a program that can't be started also gives false.
    QVERIFY(windres.waitForFinished(-1));
    QVERIFY2(windres.exitStatus() == QProcess::NormalExit && windres.exitCode() == 0,
             windres.readAll().constData());
    QFile file(resFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_resources = parseRes(file.readAll());
    // One icon image, its group and the version block; parseRes has already left out the empty
    // marker.
    QCOMPARE(m_resources.size(), 3);
    for (const Resource &res : std::as_const(m_resources))
        QCOMPARE(res.language, langEnglishUs);
    const Resource *version = find(rtVersion);
    QVERIFY(version);
    QCOMPARE(version->name.number, std::optional<quint16>(1));
    m_version = parseVersionNode(version->data, 0);
}

void TestWinResources::iconGroup()
{
    const Resource *group = find(rtGroupIcon);
    QVERIFY(group);
    QCOMPARE(group->name, (ResId{std::nullopt, u"IDI_ICON1"_s}));
    Reader r(group->data);
    QCOMPARE(r.u16(), 0); // reserved
    QCOMPARE(r.u16(), 1); // icons, not cursors
    QCOMPARE(r.u16(), 1); // one image
    // A group entry ends in a 2-byte icon id, which links it to the separate icon resource checked
    // below.
    const QByteArray entry = r.take(14);
    QCOMPARE(quint8(entry[0]), 32);
    QCOMPARE(quint8(entry[1]), 32);
    QCOMPARE(quint8(entry[2]), 0); // no colour table
    Reader e(entry, 4);
    QCOMPARE(e.u16(), 1);  // planes
    QCOMPARE(e.u16(), 24); // bits per pixel
    const quint32 size = e.u32();
    const auto iconId = quint16(e.u16());
    const Resource *icon = find(rtIcon);
    QVERIFY(icon);
    QCOMPARE(icon->name.number, std::optional<quint16>(iconId));
    QCOMPARE(quint32(icon->data.size()), size);
}

void TestWinResources::iconImage()
{
    const Resource *icon = find(rtIcon);
    QVERIFY(icon);
    Reader r(icon->data);
    QCOMPARE(r.u32(), 40u); // BITMAPINFOHEADER
    QCOMPARE(qint32(r.u32()), 32);
    QCOMPARE(qint32(r.u32()), 64); // colour rows plus mask rows
    QCOMPARE(r.u16(), 1);
    QCOMPARE(r.u16(), 24);
    QCOMPARE(r.u32(), 0u); // uncompressed
    // A row of 32 pixels takes 96 bytes, already a multiple of 4, so there is no row padding. The
    // mask has one bit per pixel, 4 bytes a row, giving 40 + 3072 + 128 = 3240 bytes in total.
    const qsizetype pixels = 32 * 32 * 3;
    const qsizetype mask = 32 * 4;
    QCOMPARE(icon->data.size(), 40 + pixels + mask);
    const QByteArray andMask = icon->data.right(mask);
    // Zero mask bits mean that every pixel is opaque.
    QCOMPARE(andMask, QByteArray(mask, '\0'));

    // Rows run bottom-up, BGR: the corner is the white background, the middle the amber letter.
    const QByteArray bgr = icon->data.mid(40, pixels);
    // Takes y from the top: pixel(0, 0) reads at 31 * 32 * 3 = 2976, the start of the last stored
    // row, and returns red, green, blue.
    const auto pixel = [&](int x, int y) {
        const qsizetype at = ((31 - y) * 32 + x) * 3;
        return std::array<int, 3>{quint8(bgr[at + 2]), quint8(bgr[at + 1]), quint8(bgr[at])};
    };
    QCOMPARE(pixel(0, 0), (std::array<int, 3>{255, 255, 255}));
    const auto top = pixel(16, 7); // on the letter's top bar
    QVERIFY2(qAbs(top[0] - 244) < 16 && qAbs(top[1] - 184) < 16 && top[2] < 40,
             qPrintable(u"%1,%2,%3"_s.arg(top[0]).arg(top[1]).arg(top[2])));

    // The resource carries the icon file's image unchanged.
    QFile ico(QString::fromUtf8(ZIMBREL_ICO_FILE));
    QVERIFY(ico.open(QIODevice::ReadOnly));
    // In an .ico file with one image, a 6-byte header and a 16-byte directory entry come before
    // the image, 22 bytes in all.
    QCOMPARE(ico.readAll().mid(22), icon->data);
}

void TestWinResources::fixedVersionInfo()
{
    QCOMPARE(m_version.key, u"VS_VERSION_INFO"_s);
    QVERIFY(!m_version.text);
    Reader r(m_version.value);
    // Thirteen 32-bit fields, read in order below.
    QCOMPARE(m_version.value.size(), 52);
    QCOMPARE(r.u32(), 0xFEEF04BDu);
    r.u32(); // structure version
    // The numbers of the project's version, as major << 16 | minor and patch << 16 | 0.
    const QList<int> numbers = [] {
        QList<int> n;
        for (const QString &part : QStringLiteral(ZIMBREL_VERSION_TEXT).split(u'.'))
            n.append(part.toInt());
        return n;
    }();
    // Must come before the indexing. For a version 2.5.1, high is 0x00020005 and low is
    // 0x00010000.
    QCOMPARE(numbers.size(), 3);
    const quint32 high = quint32(numbers[0]) << 16 | quint32(numbers[1]);
    const quint32 low = quint32(numbers[2]) << 16;
    QCOMPARE(r.u32(), high); // file version
    QCOMPARE(r.u32(), low);
    QCOMPARE(r.u32(), high); // product version
    QCOMPARE(r.u32(), low);
    QCOMPARE(r.u32(), 0x3Fu); // flags mask
    QCOMPARE(r.u32(), 0u);    // flags
    QCOMPARE(r.u32(), 0x4u);  // VOS__WINDOWS32
    QCOMPARE(r.u32(), 0x1u);  // VFT_APP
    QCOMPARE(r.u32(), 0u);    // subtype
    QCOMPARE(r.u32(), 0u);    // no file date
    QCOMPARE(r.u32(), 0u);
}

void TestWinResources::stringTable()
{
    QCOMPARE(m_version.children.size(), 2);
    const VersionNode &info = m_version.children.at(0);
    QCOMPARE(info.key, u"StringFileInfo"_s);
    QCOMPARE(info.children.size(), 1);
    const VersionNode &table = info.children.at(0);
    // Language 0409 and code page 04B0 in hex, the same pair that translation() checks as numbers.
    QCOMPARE(table.key, u"040904B0"_s);

    // A list rather than a map, so that the order of the entries and any duplicates count in the
    // comparison.
    QList<std::pair<QString, QString>> strings;
    for (const VersionNode &entry : table.children) {
        QVERIFY(entry.text);
        strings.append({entry.key, textValue(entry.value)});
    }
    const QList<std::pair<QString, QString>> expected = {
        {u"Comments"_s, u"Zimbrel Passwords"_s},
        {u"CompanyName"_s, QStringLiteral(ZIMBREL_VENDOR_TEXT)},
        {u"FileDescription"_s, u"Random passwords generation software"_s},
        {u"FileVersion"_s, QStringLiteral(ZIMBREL_VERSION_TEXT)},
        {u"InternalName"_s, u"Zimbrel Passwords"_s},
        {u"LegalCopyright"_s, u"\u00A9 2009-2026 "_s + QStringLiteral(ZIMBREL_VENDOR_TEXT)},
        {u"OriginalFilename"_s, u"zimbrelpass.exe"_s},
        {u"ProductName"_s, u"Zimbrel Passwords"_s},
        {u"ProductVersion"_s, QStringLiteral(ZIMBREL_VERSION_TEXT)},
    };
    QCOMPARE(strings, expected);
}

void TestWinResources::translation()
{
    // Checked again here because a failed check in stringTable() doesn't stop this slot, and at(1)
    // needs two children.
    QCOMPARE(m_version.children.size(), 2);
    const VersionNode &var = m_version.children.at(1);
    QCOMPARE(var.key, u"VarFileInfo"_s);
    QCOMPARE(var.children.size(), 1);
    const VersionNode &translation = var.children.at(0);
    QCOMPARE(translation.key, u"Translation"_s);
    QVERIFY(!translation.text);
    QCOMPARE(translation.value.size(), 4);
    Reader r(translation.value);
    QCOMPARE(r.u16(), langEnglishUs);
    QCOMPARE(r.u16(), 1200); // Unicode, the 04B0 of the string table
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestWinResources)
#include "tst_winresources.moc"
