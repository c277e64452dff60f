// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords tests: every shuffle kernel against a plain remove-at-index shuffle.
// Each kernel is forced in turn, so all of them run here whichever the processor would pick.
#include "generator/randomsource.h"
#include "generator/shuffle.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Shuffle::Kernel;

Q_DECLARE_METATYPE(Kernel)

namespace {

// The shuffle as the procedure states it, on QString.
QString removeAtIndex(QString symbols, const quint32 *draws)
{
    QString out;
    for (qsizetype k = 0; !symbols.isEmpty(); ++k) {
        out += symbols.at(draws[k]);
        symbols.remove(draws[k], 1);
    }
    return out;
}

// Distinct symbols, so that any wrong pick shows.
QString symbolsOfSize(int size)
{
    QString symbols;
    for (int k = 0; k < size; ++k)
        symbols += QChar(char16_t(0x100 + k));
    return symbols;
}

} // namespace

class TestShuffle final : public QObject
{
    Q_OBJECT

private slots:
    void kernelsMatchThePlainShuffle_data();
    void kernelsMatchThePlainShuffle();
};

void TestShuffle::kernelsMatchThePlainShuffle_data()
{
    QTest::addColumn<Kernel>("kernel");
    QTest::addColumn<int>("size");
    const struct
    {
        Kernel kernel;
        const char *name;
        int maxSize;
    } kernels[] = {{Kernel::Best, "best", 1 << 20},
                   {Kernel::Positions, "positions", 1 << 20},
                   {Kernel::Bits, "bits", 128}};
    for (const auto &k : kernels) {
        for (const int size : {0, 1, 2, 63, 64, 65, 127, 128, 129, 255, 256, 257, 600}) {
            if (size <= k.maxSize)
                QTest::addRow("%s %d", k.name, size) << k.kernel << size;
        }
    }
}

void TestShuffle::kernelsMatchThePlainShuffle()
{
    QFETCH(Kernel, kernel);
    QFETCH(int, size);
    if (!Shuffle::runs(kernel))
        QSKIP("this kernel is not built for this processor");

    const QString symbols = symbolsOfSize(size);
    for (quint32 seed = 0; seed < 50; ++seed) {
        CrtRandom random(seed);
        Shuffle::Draws draws;
        Shuffle::draw(size, draws, random);
        QCOMPARE(draws.size(), size);
        // Edge draws too: always the first, always the last of those left.
        if (seed == 0 || seed == 1) {
            for (int k = 0; k < size; ++k)
                draws[k] = seed == 0 ? 0 : quint32(size - 1 - k);
        }
        QString out(size, Qt::Uninitialized);
        Shuffle::permute(reinterpret_cast<const char16_t *>(symbols.constData()), size,
                         draws.data(), reinterpret_cast<char16_t *>(out.data()), kernel);
        QCOMPARE(out, removeAtIndex(symbols, draws.data()));
    }
}

QTEST_GUILESS_MAIN(TestShuffle)
#include "tst_shuffle.moc"
