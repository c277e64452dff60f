// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords tests: the two random sources.
// CrtRandom must match the Windows runtime value for value; SystemRandom must be unbiased.
#include "generator/generator.h"
#include "generator/randomsource.h"

#include <QSet>
#include <QTest>

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Pearson's statistic for counts that should all be equal.
double chiSquare(const std::vector<qint64> &counts)
{
    qint64 total = 0;
    for (const qint64 c : counts)
        total += c;
    // An even spread is the expected count: {10, 20, 30} totals 60, expects 20 in a cell and gives
    // 5 + 0 + 5 = 10. Counts that sum to zero lead to 0 / 0, and the NaN then fails the callers'
    // less-than check instead of passing it.
    const double expected = double(total) / double(counts.size());
    double sum = 0;
    for (const qint64 c : counts)
        sum += (double(c) - expected) * (double(c) - expected) / expected;
    return sum;
}

// The words a SystemRandom reads, set by a test: these first, then a fixed pattern.
std::vector<quint64> givenWords;

void fillWithGivenWords(quint32 *words, qsizetype count)
{
    auto *bytes = reinterpret_cast<unsigned char *>(words);
    for (qsizetype i = 0; i < count / 2; ++i) {
        const quint64 word = std::size_t(i) < givenWords.size() ? givenWords[std::size_t(i)]
                                                                : 0x9E3779B97F4A7C15u * quint64(i);
        std::memcpy(bytes + 8 * i, &word, sizeof word);
    }
}

__extension__ typedef unsigned __int128 Wide;

// The inverse of an odd number modulo 2^64, by Newton's iteration.
quint64 inverse(quint64 odd)
{
    quint64 x = odd; // right to 3 bits
    for (int i = 0; i < 5; ++i)
        x *= 2 - odd * x;
    return x;
}

// Far in the tail for any degree of freedom: an honest source fails it about never, a
// biased one by orders of magnitude.
double chiSquareBound(std::size_t cells)
{
    // The total fixes the last count, so one degree of freedom goes. Chi-square has mean df and
    // variance 2 df, so the bound lies ten standard deviations above the mean, plus 10 that matter
    // when df is small: 3 cells give 2 + 20 + 10 = 32, 90 cells about 232. At least one cell is
    // needed, or the unsigned subtraction wraps.
    const double df = double(cells - 1);
    return df + 10 * std::sqrt(2 * df) + 10;
}

} // namespace

class TestRandomSource final : public QObject
{
    Q_OBJECT

private slots:
    void crtMatchesWindowsRuntime_data();
    void crtMatchesWindowsRuntime();
    void crtBoundedIsValueModuloN();
    void crtBoundedManyIsBoundedInTurn();
    void remainderMatchesTheOperator();

    void systemBoundedStaysInRange_data();
    void systemBoundedStaysInRange();
    void systemBoundedIsUniform_data();
    void systemBoundedIsUniform();
    void systemDrawsAreIndependent();
    void systemBoundedManyIsUniform();
    void systemRunIsUniform_data();
    void systemRunIsUniform();
    void systemWordsMakeExactDigits_data();
    void systemWordsMakeExactDigits();

    void systemSymbolFrequencies_data();
    void systemSymbolFrequencies();
    void systemPasswordsDoNotRepeat();
};

void TestRandomSource::crtMatchesWindowsRuntime_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("srand(1)") << 1u << QList<int>{41,    18467, 6334,  26500, 19169,
                                                  15724, 11478, 29358, 26962, 24464};
    QTest::newRow("srand(0)") << 0u << QList<int>{38, 7719, 21238, 2437, 8855, 11797};
}

void TestRandomSource::crtMatchesWindowsRuntime()
{
    QFETCH(quint32, seed);
    QFETCH(QList<int>, values);
    CrtRandom fresh(seed);
    // Starts from another seed and has already drawn, so it agrees with the fresh source only if
    // srand() replaces the whole state.
    CrtRandom reseeded(12345);
    reseeded.rand();
    reseeded.srand(seed);
    for (const int value : values) {
        QCOMPARE(fresh.rand(), value);
        QCOMPARE(reseeded.rand(), value);
    }
}

void TestRandomSource::crtBoundedIsValueModuloN()
{
    // Both sources share a seed and must stay in step: one bounded() call uses up one rand()
    // value, even for n = 1, where the result is 0. As rand() ends at 32767, the bounds 32768 and
    // 100000 give back the value itself.
    CrtRandom values(7);
    CrtRandom indices(7);
    for (const quint32 n : {1u, 2u, 26u, 90u, 32767u, 32768u, 100000u})
        for (int i = 0; i < 100; ++i)
            QCOMPARE(indices.bounded(n), quint32(values.rand()) % n);
}

// A run of draws in one call must be the same draws, in the same order, as one call each.
void TestRandomSource::crtBoundedManyIsBoundedInTurn()
{
    std::vector<quint32> bounds;
    for (quint32 n = 90; n >= 1; --n) // a shuffle's bounds
        bounds.push_back(n);
    // Added to the 90 bounds above: the smallest, both sides of the division table's end at 1024,
    // the top of rand()'s range and the largest 32-bit bound.
    for (const quint32 n : {1u, 1024u, 1025u, 32767u, 32768u, 100000u, 0xFFFFFFFFu})
        bounds.push_back(n);
    CrtRandom many(2110);
    CrtRandom single(2110);
    std::vector<quint32> out(bounds.size());
    many.boundedMany(bounds.data(), out.data(), qsizetype(bounds.size()));
    for (std::size_t k = 0; k < bounds.size(); ++k)
        QCOMPARE(out[k], single.bounded(bounds[k]));
    // Equal next values show that the run used one rand() step per bound and drew none ahead.
    QCOMPARE(many.rand(), single.rand());
}

void TestRandomSource::systemBoundedStaysInRange_data()
{
    QTest::addColumn<quint32>("n");
    // Bounds on both sides of 2^8 and 2^16, where a source that draws whole bytes would need one
    // more, and 2^31 + 1, where one that rejects the uneven rest of 32 bits would drop almost half
    // its draws.
    for (const quint32 n :
         {1u, 2u, 3u, 90u, 256u, 257u, 65536u, 65537u, 70000u, 0x80000001u, 0xFFFFFFFFu})
        QTest::addRow("%u", n) << n;
}

void TestRandomSource::systemBoundedStaysInRange()
{
    QFETCH(quint32, n);
    SystemRandom random;
    // The checks on this value do not fail by bad luck: 20000 uniform draws miss the top value of
    // n = 257 with a chance of (256/257)^20000, about e^-78, and the top hundredth of a wide range
    // even more rarely.
    quint32 largest = 0;
    for (int i = 0; i < 20000; ++i) {
        const quint32 value = random.bounded(n);
        QVERIFY2(value < n, qPrintable(u"%1 is not below %2"_s.arg(value).arg(n)));
        largest = std::max(largest, value);
    }
    // The top of the range is reached too (for n = 1 that is 0).
    if (n <= 1000)
        QCOMPARE(largest, n - 1);
    else
        QVERIFY(largest > n - n / 100);
}

void TestRandomSource::systemBoundedIsUniform_data()
{
    QTest::addColumn<quint32>("n");
    QTest::addColumn<int>("cells");
    // The expected count of a cell; cells * perCell is the number of draws, 1.4 million for n =
    // 70000.
    QTest::addColumn<int>("perCell");
    QTest::newRow("3") << 3u << 3 << 50000;
    QTest::newRow("90") << 90u << 90 << 2000;
    QTest::newRow("257") << 257u << 257 << 1000;
    QTest::newRow("70000") << 70000u << 70000 << 20;
    // Cells of 2^25 + 1 values; the last is 63 values short, which no test can see.
    QTest::newRow("2^31+1") << 0x80000001u << 64 << 5000;
}

void TestRandomSource::systemBoundedIsUniform()
{
    QFETCH(quint32, n);
    QFETCH(int, cells);
    QFETCH(int, perCell);
    SystemRandom random;
    // Rounded up so that the quotient stays below cells. For n = 2^31 + 1 and 64 cells the width
    // is 2^25 + 1 and the largest value, 2^31, lands in cell 63; rounded down to 2^25 it would
    // land in cell 64, past the end.
    const quint64 width = (quint64(n) + quint64(cells) - 1) / quint64(cells);
    std::vector<qint64> counts(std::size_t(cells), 0);
    for (qint64 i = 0; i < qint64(cells) * perCell; ++i)
        ++counts[std::size_t(random.bounded(n) / width)];
    const double statistic = chiSquare(counts);
    QVERIFY2(statistic < chiSquareBound(counts.size()),
             qPrintable(u"chi-square %1 for %2 cells"_s.arg(statistic).arg(cells)));
}

void TestRandomSource::systemDrawsAreIndependent()
{
    // The spare randomness one draw leaves for the next must not tie them together.
    SystemRandom random;
    // One cell for each ordered pair, so 4 followed by 1 counts in cell 4 * 6 + 1 = 25. The joint
    // counts come out even only if the second draw does not lean on the first.
    std::vector<qint64> pairs(36, 0);
    std::vector<qint64> mixed(2 * 300, 0);
    for (int i = 0; i < 200000; ++i) {
        const quint32 first = random.bounded(6);
        ++pairs[first * 6 + random.bounded(6)];
        const quint32 coin = random.bounded(2);
        ++mixed[coin * 300 + random.bounded(300)]; // small and larger bounds take two paths
    }
    QVERIFY2(chiSquare(pairs) < chiSquareBound(pairs.size()),
             qPrintable(QString::number(chiSquare(pairs))));
    QVERIFY2(chiSquare(mixed) < chiSquareBound(mixed.size()),
             qPrintable(QString::number(chiSquare(mixed))));
}

// Each place of a shuffle-shaped run of bounds must be uniform on its own range.
void TestRandomSource::systemBoundedManyIsUniform()
{
    const std::vector<quint32> bounds{7, 6, 5, 4, 3, 2, 1, 300, 70000};
    std::vector<std::vector<qint64>> counts;
    // At most 1000 cells a place: the bound 70000 gets cells of 70 values, which still expect 100
    // hits each in 100000 rounds.
    for (const quint32 n : bounds)
        counts.emplace_back(std::min(n, 1000u), 0);
    SystemRandom random;
    std::vector<quint32> out(bounds.size());
    for (int round = 0; round < 100000; ++round) {
        random.boundedMany(bounds.data(), out.data(), qsizetype(bounds.size()));
        for (std::size_t k = 0; k < bounds.size(); ++k) {
            // Must come before the count, since a value at or above its bound could index past the
            // cells.
            QVERIFY(out[k] < bounds[k]);
            // Scales the value to its cell. For bounds up to 1000 this is the value itself; for
            // 70000, the value 69999 gives 69999 * 1000 / 70000 = 999, the last cell.
            ++counts[k][out[k] * counts[k].size() / bounds[k]];
        }
    }
    for (std::size_t k = 0; k < bounds.size(); ++k) {
        // A bound of 1 has a single cell, whose statistic is 0 whatever happens; the range check
        // above has covered it.
        if (counts[k].size() > 1)
            QVERIFY2(chiSquare(counts[k]) < chiSquareBound(counts[k].size()),
                     qPrintable(u"place %1, bound %2"_s.arg(k).arg(bounds[k])));
    }
}

void TestRandomSource::systemRunIsUniform_data()
{
    QTest::addColumn<quint32>("n");
    QTest::addColumn<int>("runLength");
    // Runs that end in part of a word; bounds where fewer draws per word than fit are cheaper
    // (10, 80, 2^21 + 1), where the word is split exactly (8, 256), and the widest.
    for (const quint32 n : {2u, 3u, 8u, 10u, 57u, 80u, 90u, 256u, 70000u, 2097153u, 0xFFFFFFFFu})
        QTest::addRow("%u", n) << n << 23;
    QTest::newRow("90, one draw a run") << 90u << 1;
}

// Every place of a run is uniform, and each draw is independent of the one before it, which
// mostly came from the same word.
void TestRandomSource::systemRunIsUniform()
{
    QFETCH(quint32, n);
    QFETCH(int, runLength);
    // A cell for each value, or 8 cells, the last short by a part in 2^18 at most.
    const quint32 used = n <= 256 ? n : 8;
    const quint64 width = (quint64(n) + used - 1) / used;
    std::vector<std::vector<qint64>> places(std::size_t(runLength), std::vector<qint64>(used, 0));
    const bool pairsToo = runLength > 1 && n <= 16;
    std::vector<qint64> pairs(std::size_t(used * used), 0);
    SystemRandom random;
    std::vector<quint32> out(std::size_t(runLength) + 1);
    for (int round = 0; round < 40000; ++round) {
        out.back() = 0xFFFFFFFFu; // must stay untouched
        random.boundedRun(n, out.data(), runLength);
        QCOMPARE(out.back(), 0xFFFFFFFFu);
        for (int k = 0; k < runLength; ++k) {
            QVERIFY(out[std::size_t(k)] < n);
            const auto cell = std::size_t(out[std::size_t(k)] / width);
            ++places[std::size_t(k)][cell];
            if (pairsToo && k > 0)
                ++pairs[std::size_t(out[std::size_t(k) - 1] / width) * used + cell];
        }
    }
    for (int k = 0; k < runLength; ++k) {
        if (used > 1)
            QVERIFY2(chiSquare(places[std::size_t(k)]) < chiSquareBound(used),
                     qPrintable(u"place %1"_s.arg(k)));
    }
    if (pairsToo)
        QVERIFY2(chiSquare(pairs) < chiSquareBound(pairs.size()),
                 qPrintable(QString::number(chiSquare(pairs))));
}

void TestRandomSource::systemWordsMakeExactDigits_data()
{
    QTest::addColumn<QList<quint32>>("bounds"); // drawn as a run too where they are all one
    QTest::newRow("a run of 3^5") << QList<quint32>{3, 3, 3, 3, 3};
    QTest::newRow("mixed, with 1 and two wide bounds") << QList<quint32>{7, 5, 3, 1, 301, 70001};
    QTest::newRow("one bound of 2^32 - 1") << QList<quint32>{0xFFFFFFFFu};
}

// A word w serves bounds of product P: the draws are the digits, in the bounds' mixed radix,
// of floor(w * P / 2^64), and the word is thrown away when w * P mod 2^64 is below 2^64 mod P,
// which leaves every value the same number of words. Words just either side of that line are
// given here, and the digits worked out by division.
void TestRandomSource::systemWordsMakeExactDigits()
{
    QFETCH(QList<quint32>, bounds);
    const bool oneBound = bounds.count(bounds.first()) == bounds.size();
    quint64 product = 1;
    for (const quint32 n : bounds)
        product *= n;
    QVERIFY(product % 2 == 1); // so that a word can be found for any w * P mod 2^64
    const quint64 line = (0 - product) % product; // 2^64 mod P
    QVERIFY(line > 0);
    const quint64 toWord = inverse(product);
    const quint64 rejected = (line - 1) * toWord; // w * P mod 2^64 = line - 1
    const quint64 accepted = line * toWord;
    QCOMPARE(quint64(accepted * product), line);

    QList<quint32> expected(bounds.size());
    Wide value = (Wide(accepted) * product) >> 64;
    for (qsizetype k = bounds.size() - 1; k >= 0; --k) {
        expected[k] = quint32(value % bounds[k]);
        value /= bounds[k];
    }
    QCOMPARE(value, Wide(0));

    for (const bool asRun : {false, true}) {
        if (asRun && !oneBound)
            continue;
        givenWords = {0, rejected, accepted}; // 0 is below the line too
        SystemRandom random(fillWithGivenWords);
        QList<quint32> out(bounds.size());
        if (asRun)
            random.boundedRun(bounds.first(), out.data(), out.size());
        else
            random.boundedMany(bounds.constData(), out.data(), out.size());
        QCOMPARE(out, expected);
        QCOMPARE(random.bytesTakenForTest(), 3 * 8);
    }
}

// A copy of a source would hand out its original's values again.
static_assert(
    !std::is_copy_constructible_v<RandomSource> && !std::is_copy_assignable_v<RandomSource>);
static_assert(!std::is_copy_constructible_v<CrtRandom> && !std::is_copy_assignable_v<CrtRandom>);
static_assert(
    !std::is_copy_constructible_v<SystemRandom> && !std::is_copy_assignable_v<SystemRandom>);

void TestRandomSource::remainderMatchesTheOperator()
{
    // The reciprocal table ends at 1024; 1025 takes the plain operators.
    for (quint32 n = 1; n <= 1025; ++n) {
        const quint32 values[] = {0,
                                  1,
                                  n - 1,
                                  n,
                                  n + 1,
                                  2 * n - 1,
                                  2 * n,
                                  0x7FFF,
                                  0x8000,
                                  65535,
                                  65536,
                                  1u << 31,
                                  (1u << 31) - 1,
                                  0xFFFFFFFEu,
                                  0xFFFFFFFFu,
                                  n * 40503u + 12345u};
        for (const quint32 value : values) {
            QVERIFY2(RandomDivision::remainder(value, n) == value % n,
                     qPrintable(u"%1 %% %2"_s.arg(value).arg(n)));
        }
    }
}

void TestRandomSource::systemSymbolFrequencies_data()
{
    QTest::addColumn<Options>("options");
    QTest::addColumn<QString>("symbols");
    Options lower;
    // Each place of the pattern asks for one lower-case letter. The default exclusions stay on, so
    // the expected set has 23 letters, without g, l and q.
    lower.pattern = QString(64, u'a');
    QTest::newRow("pattern of lower-case letters") << lower << u"abcdefhijkmnoprstuvwxyz"_s;
    Options special;
    special.pattern = QString(64, u'@');
    // Without this the default exclusions would apply here too, and the expected set below is the
    // full one.
    special.exclusions.clear();
    QTest::newRow("pattern of special symbols") << special << u"~!@#$%^&*()-_=+|/?.>,<[{]}:;"_s;
    Options digits;
    digits.letters = false;
    digits.length = 64;
    QTest::newRow("digits only") << digits << u"23456789"_s;
}

void TestRandomSource::systemSymbolFrequencies()
{
    QFETCH(Options, options);
    QFETCH(QString, symbols);
    SystemRandom random;
    PasswordGenerator generator(options, random);
    std::vector<qint64> counts(std::size_t(symbols.size()), 0);
    for (int i = 0; i < 3000; ++i) {
        for (const QChar c : generator.generate()) {
            const qsizetype at = symbols.indexOf(c);
            // indexOf() gives -1 for a symbol outside the set, which the cast below would turn
            // into a huge index.
            QVERIFY2(at >= 0, qPrintable(u"unexpected symbol %1"_s.arg(c)));
            ++counts[std::size_t(at)];
        }
    }
    const double statistic = chiSquare(counts);
    QVERIFY2(statistic < chiSquareBound(counts.size()), qPrintable(QString::number(statistic)));
}

void TestRandomSource::systemPasswordsDoNotRepeat()
{
    Options options;
    options.special = true;
    options.length = 16;
    options.exclusions.clear();
    SystemRandom random;
    PasswordGenerator generator(options, random);
    // The set keeps one of equal strings, so its size reaches count only without a repeat. 100000
    // passwords make about 5 * 10^9 pairs; if they came from just 2^32 possibilities, about one
    // repeat would be expected.
    constexpr int count = 100000;
    QSet<QString> seen;
    seen.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString password = generator.generate();
        QCOMPARE(password.size(), 16);
        seen.insert(password);
    }
    QCOMPARE(seen.size(), count);
}

// The tests need no window system, so a core application is enough. The .moc include is needed
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRandomSource)
#include "tst_randomsource.moc"
