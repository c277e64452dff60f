// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords tests: Random mode's passwords are uniform over the complete passwords.
// Checked exactly, by walking every sequence of draws for tiny classes, and by samples against
// the exact law of the kind counts; every source here is seeded, so nothing can flake.
#include "countingrandom.h"
#include "generator/generator.h"
#include "generator/randomsource.h"
#include "generator/symbols.h"

#include <QHash>
#include <QTest>

#include <cmath>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Hands out every sequence of draws, one run of the generator at a time, like an odometer:
// each run replays the choices made so far and takes 0 for every new draw.
class EveryDraw final : public RandomSource
{
public:
    // Thrown at the draw after the last one a run may make.
    struct TooDeep
    {
    };

    // maxDraws bounds every run, so that redrawing generators can be walked too.
    explicit EveryDraw(bool seeded, std::size_t maxDraws = std::size_t(-1))
        : m_seeded(seeded)
        , m_maxDraws(maxDraws)
    {}
    bool isSeeded() const override { return m_seeded; }
    quint32 bounded(quint32 n) override
    {
        if (m_next == m_maxDraws)
            throw TooDeep();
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
    const std::size_t m_maxDraws;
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

// The law of every run that ends within maxDraws; unfinished gets the weight of the others.
Law exactLaw(const Options &options, bool seeded, std::size_t maxDraws = std::size_t(-1),
             double *unfinished = nullptr)
{
    Law law;
    EveryDraw random(seeded, maxDraws);
    do {
        try {
            const QString password = generatePassword(options, random).password;
            law[password] += random.weight();
        } catch (const EveryDraw::TooDeep &) {
            Q_ASSERT(unfinished);
            *unfinished += random.weight();
        }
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
    void kindCountsOfUniformPasswords_data();
    void kindCountsOfUniformPasswords();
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

// Every password of the length over the chosen effective classes, and those with every kind.
struct Passwords
{
    QStringList all;
    QStringList complete;
};

Passwords everyPassword(const Options &options)
{
    QString symbols;
    for (const QString *full : chosenClasses(options)) {
        for (const QChar c : *full) {
            if (!options.exclusions.contains(c))
                symbols += c;
        }
    }
    Passwords passwords;
    passwords.all = {QString()};
    for (int k = 0; k < options.length; ++k) {
        QStringList longer;
        for (const QString &start : std::as_const(passwords.all)) {
            for (const QChar c : symbols)
                longer += start + c;
        }
        passwords.all = longer;
    }
    for (const QString &password : std::as_const(passwords.all)) {
        if (hasEveryKind(options, password))
            passwords.complete += password;
    }
    return passwords;
}

void TestLaw::tinyClasses()
{
    QFETCH(Options, options);
    QFETCH(bool, procedureKeepsEveryKind);

    // Seeded sources get the procedure, guarantee step and all.
    const Law procedure = exactLaw(options, true);
    bool keeps = true;
    for (auto it = procedure.begin(); it != procedure.end(); ++it)
        keeps = keeps && hasEveryKind(options, it.key());
    QCOMPARE(keeps, procedureKeepsEveryKind);

    // Random mode, walked exactly over its first two attempts.
    const Passwords passwords = everyPassword(options);
    const bool longEnough = options.length >= chosenClasses(options).size();
    const QStringList &support = longEnough ? passwords.complete : passwords.all;
    double unfinished = 0;
    const Law random = exactLaw(options, false, 2 * std::size_t(options.length), &unfinished);
    QCOMPARE(random.size(), support.size());
    // An attempt is thrown away with probability q; every password of the support then has
    // (1 + q) / |all| from the two attempts, and q^2 is left to the later ones.
    const double all = double(passwords.all.size());
    const double q = longEnough ? 1 - support.size() / all : 0;
    for (const QString &password : support)
        QVERIFY2(std::abs(random.value(password, -1) - (1 + q) / all) < 1e-12,
                 qPrintable(password));
    QVERIFY(std::abs(unfinished - q * q) < 1e-12);

    // A large sample of Random mode from one fixed sequence fits the uniform law.
    Law uniform;
    for (const QString &password : support)
        uniform[password] = 1.0 / support.size();
    constexpr int samples = 60000;
    SplitMix source(20261218);
    PasswordGenerator generator(options, source);
    QHash<QString, int> counts;
    for (int k = 0; k < samples; ++k)
        ++counts[generator.generate()];
    const Fit f = fit(counts, uniform, samples);
    QVERIFY2(fits(f), qPrintable(describe(f)));
}

void TestLaw::kindCountsOfUniformPasswords_data()
{
    QTest::addColumn<Options>("options");
    QTest::newRow("defaults") << Options{};
    QTest::newRow("16 symbols of every kind")
        << Options{.special = true, .length = 16, .exclusions = QString()};
    // The slowest settings there are: three one-symbol classes, as short as they allow.
    const QString oneSymbolLeft = allBut(u"aB2"_s + specialSymbols);
    for (const int length : {4, 9})
        QTest::addRow("three one-symbol classes, length %d", length)
            << Options{.special = true, .length = length, .exclusions = oneSymbolLeft};
    QTest::newRow("lower case and digits, length 3")
        << Options{.letterCase = LetterCase::Lower, .length = 3};
}

void TestLaw::kindCountsOfUniformPasswords()
{
    // Over the complete passwords, the kind counts c come with probability proportional to
    // length! / (c1! c2! ...) * n1^c1 * n2^c2 * ... for class sizes n, every chosen c at least 1.
    QFETCH(Options, options);
    QList<double> sizes;
    for (const QString *full : chosenClasses(options))
        sizes += double(std::count_if(full->begin(), full->end(),
                                      [&](QChar c) { return !options.exclusions.contains(c); }));
    const int kinds = int(sizes.size());
    const int length = options.length;
    QHash<QString, double> law;
    double total = 0;
    std::vector<int> c(std::size_t(kinds), 1);
    const auto key = [](const std::vector<int> &counts) {
        QString text;
        for (const int n : counts)
            text += u"%1 "_s.arg(n);
        return text;
    };
    // Every composition of length into kinds parts of at least 1.
    std::function<void(int, int)> walk = [&](int kind, int left) {
        if (kind == kinds - 1) {
            c[std::size_t(kind)] = left;
            double logWeight = std::lgamma(length + 1.0);
            for (int k = 0; k < kinds; ++k)
                logWeight += c[std::size_t(k)] * std::log(sizes[k])
                             - std::lgamma(c[std::size_t(k)] + 1.0);
            const double w = std::exp(logWeight);
            law[key(c)] = w;
            total += w;
            return;
        }
        for (int n = 1; n <= left - (kinds - 1 - kind); ++n) {
            c[std::size_t(kind)] = n;
            walk(kind + 1, left - n);
        }
    };
    walk(0, length);

    constexpr int samples = 40000;
    SplitMix source(7);
    PasswordGenerator generator(options, source);
    QHash<QString, int> counts;
    const QList<const QString *> classes = chosenClasses(options);
    for (int k = 0; k < samples; ++k) {
        const QString password = generator.generate();
        QVERIFY2(hasEveryKind(options, password), qPrintable(password));
        std::vector<int> seen(std::size_t(kinds), 0);
        for (const QChar ch : password) {
            for (int kind = 0; kind < kinds; ++kind)
                seen[std::size_t(kind)] += classes[kind]->contains(ch) ? 1 : 0;
        }
        ++counts[key(seen)];
    }
    // Cells too rare for the statistic go together into one.
    Law pooled;
    QHash<QString, int> pooledCounts;
    for (auto it = law.begin(); it != law.end(); ++it) {
        const double p = it.value() / total;
        const QString cell = p * samples < 5 ? u"rare"_s : it.key();
        pooled[cell] += p;
        pooledCounts[cell] += counts.value(it.key());
    }
    for (auto it = counts.begin(); it != counts.end(); ++it)
        QVERIFY2(law.contains(it.key()), qPrintable(it.key()));
    const Fit f = fit(pooledCounts, pooled, samples);
    QVERIFY2(fits(f), qPrintable(describe(f)));
}

QTEST_GUILESS_MAIN(TestLaw)
#include "tst_law.moc"
