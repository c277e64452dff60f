// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: tests of the compiled-in pictures.
// Each path must be readable from the first statement of main, before any Qt object exists.
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QResource>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// pictures_data() picks these by position, so the order matters: a path put in the middle would
// pair the later ones with the wrong size and colour type.
const QStringList picturePaths = {
    u":/images/images/copy.png"_s,
    u":/images/images/about_rb.png"_s,
    u":/images/images/zimbrel_pass1_s.png"_s,
    u":/images/images/logo_quorvan.png"_s,
    u":/images/images/quorvan3s2.png"_s,
};

// What main() could read before the application object was built.
QHash<QString, QByteArray> &earlyBytes()
{
    // Filled by readBeforeApplication() at the start of main() and read by pictures() once the
    // tests run.
    static QHash<QString, QByteArray> bytes;
    return bytes;
}

void readBeforeApplication()
{
    for (const QString &path : picturePaths) {
        QFile file(path);
        // A path that does not open is just left out, since no test is running yet that could
        // fail. pictures() finds the gap and reports it for that path.
        if (file.open(QIODevice::ReadOnly))
            earlyBytes().insert(path, file.readAll());
    }
}

// Selects the transparency checks in pictures(): every pixel solid, a solid figure with two free
// corners, or a solid disc with all four corners clear. Opaque also means that the file has no
// tRNS chunk.
enum class Alpha { Opaque, AroundFigure, Corners };

struct Ihdr
{
    quint32 width = 0;
    quint32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
};

// Chunk types of a PNG in file order.
QList<QByteArray> chunkTypes(const QByteArray &png)
{
    QList<QByteArray> types;
    // Starts behind the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and
    // a 4-byte checksum, so the next one is 12 + length further on: IHDR with 13 data bytes leads
    // from 8 to 33. The condition keeps both header reads inside the array, and a length that
    // points past the end stops the loop.
    for (qsizetype pos = 8; pos + 8 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + pos);
        types.append(png.mid(pos + 4, 4));
        pos += 12 + qsizetype(length);
    }
    return types;
}

} // namespace

// The macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Alpha)

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void pictures_data();
    void pictures();
    void letterIsAmber();
};

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colourType");
    QTest::addColumn<Alpha>("alpha");

    // The number is the PNG colour type: 3 is a palette image, 2 is true colour without alpha.
    // Palette images keep their transparency in a tRNS chunk.
    QTest::newRow("copy") << picturePaths[0] << QSize(14, 16) << 3 << Alpha::AroundFigure;
    QTest::newRow("about") << picturePaths[1] << QSize(24, 24) << 3 << Alpha::Corners;
    QTest::newRow("letter") << picturePaths[2] << QSize(60, 60) << 3 << Alpha::Opaque;
    QTest::newRow("logo") << picturePaths[3] << QSize(130, 134) << 3 << Alpha::Opaque;
    // shown nowhere, but part of the collection
    QTest::newRow("second logo") << picturePaths[4] << QSize(119, 134) << 2 << Alpha::Opaque;
}

void TestResources::pictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(int, colourType);
    QFETCH(Alpha, alpha);

    QVERIFY2(earlyBytes().contains(path), "not readable from the start of main");
    const QByteArray png = earlyBytes().value(path);

    // Stored as is: rcc's compression would gain nothing on PNG data.
    const QResource resource(path);
    QVERIFY(resource.isValid());
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
    QCOMPARE(resource.uncompressedSize(), png.size());

    // These are the eight bytes that chunkTypes() skips. The hex escape ends before the P, which
    // is no hex digit.
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    const QList<QByteArray> chunks = chunkTypes(png);
    QVERIFY(!chunks.isEmpty());
    QCOMPARE(chunks.first(), "IHDR");
    Ihdr ihdr;
    // Signature, chunk length and chunk type take 8 + 4 + 4 bytes, so the width starts at 16 and
    // the height at 20. Bit depth and colour type follow as single bytes at 24 and 25.
    ihdr.width = qFromBigEndian<quint32>(png.constData() + 16);
    ihdr.height = qFromBigEndian<quint32>(png.constData() + 20);
    // char may be signed, so the byte goes through quint8 to keep a value above 127 from turning
    // negative.
    ihdr.bitDepth = quint8(png[24]);
    ihdr.colourType = quint8(png[25]);
    QCOMPARE(QSize(int(ihdr.width), int(ihdr.height)), size);
    QCOMPARE(ihdr.bitDepth, 8);
    QCOMPARE(ihdr.colourType, colourType);
    QCOMPARE(chunks.contains("tRNS"), alpha != Alpha::Opaque);

    // Gives every picture the same pixel form with an alpha value, whatever the file uses. The
    // size check that follows keeps the pixel loops inside the image.
    const QImage image = QImage::fromData(png).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    const int w = size.width();
    const int h = size.height();
    const QList<QPoint> corners = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    switch (alpha) {
    case Alpha::Opaque:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 255);
        for (const QPoint &p : corners)
            QCOMPARE(image.pixel(p), qRgb(255, 255, 255));
        break;
    case Alpha::Corners:
        for (const QPoint &p : corners)
            QCOMPARE(qAlpha(image.pixel(p)), 0);
        // the disc itself, up to its rim
        for (const QPoint &p : {QPoint(w / 2, h / 2), QPoint(w / 2, 2), QPoint(2, h / 2)})
            QCOMPARE(qAlpha(image.pixel(p)), 255);
        break;
    case Alpha::AroundFigure: {
        // the sheets are offset: the free corners top right and bottom left show the background
        QCOMPARE(qAlpha(image.pixel(w - 1, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(0, h - 1)), 0);
        QCOMPARE(qAlpha(image.pixel(w / 2, h / 2)), 255);
        int transparent = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                transparent += qAlpha(image.pixel(x, y)) == 0;
        // For the 14 by 16 picture, 224 pixels, the count must lie between 28 and 112, both
        // excluded. The message shows the count found.
        QVERIFY2(transparent > w * h / 8 && transparent < w * h / 2,
                 qPrintable(QString::number(transparent)));
        break;
    }
    }
}

void TestResources::letterIsAmber()
{
    // The About title continues the letter in (230, 174, 4); the two must read as one colour.
    const QImage image(u":/images/images/zimbrel_pass1_s.png"_s);
    // Counts exact colours, so blended shades along the letter's edge are separate entries and do
    // not add to the main one.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++counts[image.pixel(x, y)];
    // value() gives 0 for a colour that was not counted, so the first entry visited replaces this
    // start value.
    QRgb main = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(main))
            main = it.key();
    QVERIFY2(counts.value(main) > image.width() * image.height() / 5,
             "the letter should be a thick stroke");
    const QString found = u"%1,%2,%3"_s.arg(qRed(main)).arg(qGreen(main)).arg(qBlue(main));
    // A tolerance of 20 per channel: red 210 to 250, green 154 to 194, blue up to 24.
    QVERIFY2(qAbs(qRed(main) - 230) <= 20 && qAbs(qGreen(main) - 174) <= 20
                 && qAbs(qBlue(main) - 4) <= 20,
             qPrintable(found));
}

// Written out in place of QTEST_MAIN, which would build the application object before any code of
// the test could run. The read has to stay ahead of `app`.
int main(int argc, char **argv)
{
    readBeforeApplication();
    QApplication app(argc, argv);
    TestResources test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resources.moc"
