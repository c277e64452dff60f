// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zimbrel Passwords: the system random source keeps no byte it has handed out. The block is
// filled by the test, with bytes that are never 0, so the block after a draw shows which bytes
// were wiped and which are left as they came.
#include "generator/randomsource.h"

#include <QList>
#include <QTest>

#include <array>

namespace {

constexpr int blockBytes = SystemRandom::blockSizeForTest();
std::array<quint8, blockBytes> lastFill;
int fills = 0;

void fillNonZero(quint32 *words, qsizetype count)
{
    static quint32 state = 12345;
    auto *bytes = reinterpret_cast<quint8 *>(words);
    for (qsizetype i = 0; i < count * 4; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = quint8(1 + (state >> 16) % 255);
    }
    std::copy(bytes, bytes + count * 4, lastFill.begin());
    ++fills;
}

} // namespace

class TestRandomWipe final : public QObject
{
    Q_OBJECT

private slots:
    void handedOutBytesAreWiped_data()
    {
        QTest::addColumn<QList<quint32>>("bounds"); // drawn one call each, then all in one call
        QTest::addColumn<bool>("refills");          // whether the draws need more than one block
        QTest::newRow("a few small draws") << QList<quint32>{10, 62, 2, 256} << false;
        QTest::newRow("bounds above a byte")
            << QList<quint32>{1000, 65536, 70000, 1u << 31} << false;
        QList<quint32> many(6000, 200);
        QTest::newRow("more bytes than a block") << many << true;
    }
    void handedOutBytesAreWiped()
    {
        QFETCH(QList<quint32>, bounds);
        QFETCH(bool, refills);
        enum Form { OneCallEach, OneCall, OneRun };
        for (const Form form : {OneCallEach, OneCall, OneRun}) {
            if (form == OneRun && bounds.count(bounds.first()) != bounds.size())
                continue; // a run has one bound
            fills = 0;
            SystemRandom random(fillNonZero);
            QList<quint32> out(bounds.size());
            switch (form) {
            case OneCallEach:
                for (qsizetype k = 0; k < bounds.size(); ++k)
                    out[k] = random.bounded(bounds[k]);
                break;
            case OneCall:
                random.boundedMany(bounds.constData(), out.data(), bounds.size());
                break;
            case OneRun:
                random.boundedRun(bounds.first(), out.data(), bounds.size());
                break;
            }
            for (qsizetype k = 0; k < bounds.size(); ++k)
                QVERIFY(out[k] < bounds[k]);
            QCOMPARE(fills > 1, refills);

            // The block is taken from its start: wiped up to where the draws stopped, and
            // as filled from there on.
            const quint8 *block = random.blockForTest();
            const int taken = random.bytesTakenForTest();
            QVERIFY(taken > 0);
            for (int i = 0; i < taken; ++i)
                QCOMPARE(block[i], quint8(0));
            for (int i = taken; i < blockBytes; ++i)
                QCOMPARE(block[i], lastFill[i]);
        }
    }
};

QTEST_GUILESS_MAIN(TestRandomWipe)
#include "tst_randomwipe.moc"
