// Zimbrel Passwords tests: Random mode's passwords follow the law of the full procedure.
// Random mode draws each symbol straight from the classes, while a seeded source gets every
// draw of the procedure. Both are checked exactly, by walking every sequence of draws for tiny
// classes, and by samples; every source here is seeded, so nothing can flake.
#include "countingrandom.h"
#include "generator/generator.h"
#include "generator/randomsource.h"
#include "generator/symbols.h"

#include <QHash>
#include <QTest>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Hands out every sequence of draws, one run of the generator at a time, like an odometer:
// each run replays the choices made so far and takes 0 for every new draw.
class EveryDraw final : public RandomSource
{
public:
    explicit EveryDraw(bool seeded)
        : m_seeded(seeded)
    {}
    bool isSeeded() const override { return m_seeded; }
    quint32 bounded(quint32 n) override
    {
        if (m_next == m_path.size())
            m_path.push_back({0, n});
        Q_ASSERT(m_path[m_next].bound == n);
        return m_path[m_next++].choice;
    }
    // The probability of the run that just ended.
    double weight() const
    {
        double w = 1;
        for (std::size_t k = 0; k < m_next; ++k)
            w /= m_path[k].bound;
        return w;
    }
    // Steps on to the next sequence; false after the last one.
    bool advance()
    {
        m_path.resize(m_next);
        m_next = 0;
        while (!m_path.empty() && m_path.back().choice + 1 == m_path.back().bound)
            m_path.pop_back();
        if (m_path.empty())
            return false;
        ++m_path.back().choice;
        return true;
    }

private:
    struct Step
    {
        quint32 choice;
        quint32 bound;
    };
    const bool m_seeded;
    std::vector<Step> m_path;
    std::size_t m_next = 0;
};

// A fixed sequence of good 64-bit values (SplitMix64), with unbiased bounded draws. The
// samples take it rather than CrtRandom, whose low output bits repeat after 2^17 values.
class SplitMix final : public RandomSource
{
public:
    explicit SplitMix(quint64 seed)
        : m_state(seed)
    {}
    bool isSeeded() const override { return false; }
    quint32 bounded(quint32 n) override
    {
        // Rejects the top 2^64 mod n values, which would favour the small results.
        const quint64 limit = ~quint64(0) - (~quint64(0) % n + 1) % n;
        quint64 value;
        do
            value = next();
        while (value > limit);
        return quint32(value % n);
    }

    // Also a hash of 32-bit numbers, for seeds spread over the whole range.
    static quint32 mix(quint64 value) { return quint32(SplitMix(value).next() >> 32); }

private:
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    quint64 m_state;
};

using Law = QHash<QString, double>;

Law exactLaw(const Options &options, bool seeded)
{
    Law law;
    EveryDraw random(seeded);
    do {
        const QString password = generatePassword(options, random).password;
        law[password] += random.weight();
    } while (random.advance());
    return law;
}

// The kinds the options ask for, as in the README: lower and upper case count as two only
// when both cases are chosen.
QList<const QString *> chosenClasses(const Options &options)
{
    QList<const QString *> classes;
    if (options.letters && options.letterCase != LetterCase::Upper)
        classes += &lowerCaseSymbols;
    if (options.letters && options.letterCase != LetterCase::Lower)
        classes += &upperCaseSymbols;
    if (options.digits)
        classes += &numericSymbols;
    if (options.special)
        classes += &specialSymbols;
    return classes;
}

bool hasEveryKind(const Options &options, const QString &password)
{
    for (const QString *symbols : chosenClasses(options)) {
        if (!std::any_of(password.begin(), password.end(),
                         [symbols](QChar c) { return symbols->contains(c); }))
            return false;
    }
    return true;
}

// Every symbol of the full classes but these.
QString allBut(const QString &kept)
{
    QString excluded;
    for (const QString *symbols :
         {&lowerCaseSymbols, &upperCaseSymbols, &numericSymbols, &specialSymbols}) {
        for (const QChar c : *symbols) {
            if (!kept.contains(c))
                excluded += c;
        }
    }
    return excluded;
}

// Pearson's statistic of counts against the probabilities of a law, and its degrees of freedom.
struct Fit
{
    double chiSquare = 0;
    int freedom = 0;
};

Fit fit(const QHash<QString, int> &counts, const Law &law, int samples)
{
    Fit result;
    for (auto it = law.begin(); it != law.end(); ++it) {
        const double expected = it.value() * samples;
        const double diff = counts.value(it.key()) - expected;
        result.chiSquare += diff * diff / expected;
        ++result.freedom;
    }
    --result.freedom;
    return result;
}

// Two samples of equal size from one law: the statistic over the cells either one filled.
Fit compareSamples(const QHash<QString, int> &a, const QHash<QString, int> &b)
{
    Fit result;
    QSet<QString> cells;
    for (auto it = a.begin(); it != a.end(); ++it)
        cells.insert(it.key());
    for (auto it = b.begin(); it != b.end(); ++it)
        cells.insert(it.key());
    for (const QString &cell : cells) {
        const double x = a.value(cell);
        const double y = b.value(cell);
        result.chiSquare += (x - y) * (x - y) / (x + y);
        ++result.freedom;
    }
    --result.freedom;
    return result;
}

// A bound the statistic stays below by a wide margin: its mean plus six standard deviations.
bool fits(const Fit &f)
{
    return f.chiSquare <= f.freedom + 6 * std::sqrt(2.0 * std::max(f.freedom, 1)) + 6;
}

QString describe(const Fit &f)
{
    return u"chi-square %1 with %2 degrees of freedom"_s.arg(f.chiSquare).arg(f.freedom);
}

} // namespace

class TestLaw final : public QObject
{
    Q_OBJECT

private slots:
    void tinyClasses_data();
    void tinyClasses();
    void sameSeedsBothPaths_data();
    void sameSeedsBothPaths();
};

void TestLaw::tinyClasses_data()
{
    QTest::addColumn<Options>("options");
    QTest::addColumn<bool>("procedureKeepsEveryKind");

    // Lengths below, at and above the number of kinds. The procedure loses a kind only where
    // it has too few symbols of the strongest class to give away.
    const Options lowerOnly{.letterCase = LetterCase::Lower, .digits = false};
    for (int length = 1; length <= 4; ++length) {
        Options o = lowerOnly;
        o.length = length;
        o.exclusions = allBut(u"xyz"_s);
        QTest::addRow("lower xyz, length %d", length) << o << true;
    }
    for (int length = 1; length <= 4; ++length) {
        const Options o{.digits = false, .length = length, .exclusions = allBut(u"abAB"_s)};
        QTest::addRow("both cases ab AB, length %d", length) << o << (length != 1);
    }
    for (int length = 1; length <= 3; ++length) {
        const Options o{
            .letters = false, .special = true, .length = length, .exclusions = allBut(u"23~!"_s)};
        QTest::addRow("digits 23 special ~!, length %d", length) << o << (length != 1);
    }
    for (int length = 2; length <= 4; ++length) {
        const Options o{.letterCase = LetterCase::Lower,
                        .special = true,
                        .length = length,
                        .exclusions = allBut(u"z89~"_s)};
        QTest::addRow("lower z digits 89 special ~, length %d", length) << o << (length == 4);
    }
    for (int length = 3; length <= 5; ++length) {
        const Options o{.special = true, .length = length, .exclusions = allBut(u"aB2~"_s)};
        QTest::addRow("every kind aB2~, length %d", length) << o << (length == 5);
    }
}

void TestLaw::tinyClasses()
{
    QFETCH(Options, options);
    QFETCH(bool, procedureKeepsEveryKind);

    const Law procedure = exactLaw(options, true);
    const Law random = exactLaw(options, false);
    const bool longEnough = options.length >= chosenClasses(options).size();

    bool keeps = true;
    for (auto it = procedure.begin(); it != procedure.end(); ++it)
        keeps = keeps && hasEveryKind(options, it.key());
    QCOMPARE(keeps, procedureKeepsEveryKind);

    if (keeps || !longEnough) {
        // The same passwords with the same probabilities.
        QCOMPARE(random.size(), procedure.size());
        for (auto it = procedure.begin(); it != procedure.end(); ++it)
            QVERIFY2(std::abs(random.value(it.key()) - it.value()) < 1e-12, qPrintable(it.key()));
    } else {
        // Every password has every kind; those the procedure made complete are no rarer.
        for (auto it = random.begin(); it != random.end(); ++it)
            QVERIFY2(hasEveryKind(options, it.key()), qPrintable(it.key()));
        for (auto it = procedure.begin(); it != procedure.end(); ++it) {
            if (hasEveryKind(options, it.key()))
                QVERIFY2(random.value(it.key()) >= it.value() - 1e-12, qPrintable(it.key()));
        }
    }

    // A large sample of Random mode from one fixed sequence fits the exact law.
    constexpr int samples = 60000;
    SplitMix source(20261218);
    PasswordGenerator generator(options, source);
    QHash<QString, int> counts;
    for (int k = 0; k < samples; ++k)
        ++counts[generator.generate()];
    const Fit f = fit(counts, (keeps || !longEnough) ? procedure : random, samples);
    QVERIFY2(fits(f), qPrintable(describe(f)));
}

void TestLaw::sameSeedsBothPaths_data()
{
    QTest::addColumn<Options>("options");
    QTest::newRow("defaults") << Options{};
    QTest::newRow("16 symbols of every kind")
        << Options{.special = true, .length = 16, .exclusions = QString()};
    QTest::newRow("pattern") << Options{.pattern = u"aa11AA@1a"_s};
}

void TestLaw::sameSeedsBothPaths()
{
    QFETCH(Options, options);
    // The procedure and Random mode, each driven by CrtRandom from the same seeds.
    constexpr int seeds = 20000;
    const int length = options.pattern.isEmpty() ? options.length : int(options.pattern.size());
    std::vector<QHash<QString, int>> symbols[2];
    QHash<QString, int> kindCounts[2];
    for (int path = 0; path < 2; ++path) {
        symbols[path].resize(std::size_t(length));
        for (int k = 0; k < seeds; ++k) {
            CrtRandom crt(SplitMix::mix(quint64(k)));
            CountingRandom random(crt, path == 0);
            const QString password = generatePassword(options, random).password;
            QCOMPARE(password.size(), length);
            int kinds[4] = {};
            for (int p = 0; p < length; ++p) {
                ++symbols[path][std::size_t(p)][QString(password[p])];
                const QChar c = password[p];
                ++kinds[c.isLower() ? 0 : c.isUpper() ? 1 : c.isDigit() ? 2 : 3];
            }
            for (int kind = 0; kind < 4; ++kind)
                ++kindCounts[path][u"%1:%2"_s.arg(kind).arg(kinds[kind])];
        }
    }
    for (int p = 0; p < length; ++p) {
        const Fit f = compareSamples(symbols[0][std::size_t(p)], symbols[1][std::size_t(p)]);
        QVERIFY2(fits(f), qPrintable(u"position %1: "_s.arg(p) + describe(f)));
    }
    const Fit f = compareSamples(kindCounts[0], kindCounts[1]);
    QVERIFY2(fits(f), qPrintable(u"kind counts: "_s + describe(f)));
}

QTEST_GUILESS_MAIN(TestLaw)
#include "tst_law.moc"
