// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords tests: the strength figures, against counts, a second way of counting, and
// the separate model of the generator.
#include "generator/generator.h"
#include "generator/strength.h"
#include "generator/symbols.h"

#include <QTest>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The chosen effective classes, as the options choose the kinds.
QList<QString> chosen(const Options &options)
{
    // Lower case, upper case, digits, special: the callers join this list into one alphabet and
    // number its kinds by their place in it. A kind that is switched off adds no entry, so the
    // list's size is the number of kinds a password has to hold.
    const EffectiveClasses c = effectiveClasses(options);
    QList<QString> classes;
    if (options.letters && options.letterCase != LetterCase::Upper)
        classes += c.lowerCase;
    if (options.letters && options.letterCase != LetterCase::Lower)
        classes += c.upperCase;
    if (options.digits)
        classes += c.numeric;
    if (options.special)
        classes += c.special;
    return classes;
}

// Every symbol but these.
QString allBut(const QString &kept)
{
    // The result goes into Options::exclusions, which turns a short list of symbols to keep into
    // tiny classes whose passwords can be counted one by one.
    QString excluded;
    for (const QChar c : lowerCaseSymbols + upperCaseSymbols + numericSymbols + specialSymbols) {
        if (!kept.contains(c))
            excluded += c;
    }
    return excluded;
}

} // namespace

// Random mode is checked by listing every password at short lengths, by a running probability up
// to length 999, and by fixed figures from the model. Repeat mode is checked against the model,
// and for two dates that must agree.
class TestStrength final : public QObject
{
    Q_OBJECT

private slots:
    void countedByBruteForce_data();
    void countedByBruteForce();
    void everyLengthToTheHundredthOfABit_data();
    void everyLengthToTheHundredthOfABit();
    void sameAsTheModel_data();
    void sameAsTheModel();
    void repeatModeDependsOnlyOnTheSum();
};

void TestStrength::countedByBruteForce_data()
{
    QTest::addColumn<Options>("options");
    // Lengths 1 to 5 fall on both sides of the number of kinds. With aB2~, length 3 is too short
    // for four kinds, so all 4^3 = 64 passwords count; at length 4 only the 4! = 24 orders of the
    // four symbols do.
    for (int length = 1; length <= 5; ++length) {
        QTest::addRow("every kind aB2~, length %d", length)
            << Options{.special = true, .length = length, .exclusions = allBut(u"aB2~"_s)};
        QTest::addRow("both cases ab XYZ 9, length %d", length)
            << Options{.length = length, .exclusions = allBut(u"abXYZ9"_s)};
        QTest::addRow("lower xyz, length %d", length) << Options{.letterCase = LetterCase::Lower,
                                                                 .digits = false,
                                                                 .length = length,
                                                                 .exclusions = allBut(u"xyz"_s)};
    }
    // Two choices for each of a, 1 and A and one for @ make 2 * 2 * 2 * 1 = 8 passwords, which is
    // 3 bits.
    QTest::newRow("pattern") << Options{.pattern = u"a1A@"_s, .exclusions = allBut(u"ab12AB~"_s)};
}

void TestStrength::countedByBruteForce()
{
    QFETCH(Options, options);
    const QList<QString> classes = chosen(options);
    QString symbols = classes.join(QString());
    qsizetype length = options.length;
    QList<QString> positions; // the class of each position
    if (options.pattern.isEmpty()) {
        positions.fill(symbols, length);
    } else {
        const EffectiveClasses c = effectiveClasses(options);
        // A pattern names the class of each place directly, so the switches for letters, digits
        // and special symbols are not consulted here.
        for (const QChar p : options.pattern)
            positions += p == u'@'   ? c.special
                         : p == u'A' ? c.upperCase
                         : p == u'1' ? c.numeric
                                     : c.lowerCase;
        length = positions.size();
    }
    // Every password, as an odometer over the positions' classes.
    QList<qsizetype> digits(length, 0);
    double count = 0;
    for (;;) {
        bool complete = true;
        // Only a password without a pattern must hold every chosen kind, and only when it is long
        // enough to do so; otherwise every combination counts.
        if (options.pattern.isEmpty() && length >= classes.size()) {
            for (const QString &kind : classes)
                complete = complete && std::any_of(digits.begin(), digits.end(), [&](qsizetype d) {
                               return kind.contains(symbols[d]);
                           });
        }
        count += complete ? 1 : 0;
        // The first position turns fastest. With four symbols and length 2, {3, 0} becomes {0, 1},
        // and {3, 3} wraps completely, leaving p at 2, which ends the loop. No class may be empty:
        // its digit would step from 0 to 1 and never equal the size 0.
        qsizetype p = 0;
        while (p < length && ++digits[p] == positions[p].size())
            digits[p++] = 0;
        if (p == length)
            break;
    }
    QVERIFY(std::abs(randomModeBits(options) - std::log2(count)) < 1e-9);
}

void TestStrength::everyLengthToTheHundredthOfABit_data()
{
    QTest::addColumn<Options>("options");
    QTest::newRow("every kind, no exclusions") << Options{.special = true, .exclusions = {}};
    QTest::newRow("three one-symbol classes")
        << Options{.special = true, .exclusions = allBut(u"aB2"_s + specialSymbols)};
    QTest::newRow("lower case and digits") << Options{.letterCase = LetterCase::Lower};
}

void TestStrength::everyLengthToTheHundredthOfABit()
{
    // A second way of counting: the probability that a uniform password over all the chosen
    // symbols holds every kind, symbol by symbol over the sets of kinds seen so far.
    QFETCH(Options, options);
    const QList<QString> classes = chosen(options);
    const int kinds = int(classes.size());
    double all = 0;
    for (const QString &c : classes)
        all += double(c.size());
    // Indexed by a bit mask of kinds: the probability that the symbols so far hold exactly those
    // kinds. Probabilities are used because a count would outgrow a double long before length 999.
    std::vector<long double> seen(std::size_t(1) << kinds, 0);
    seen[0] = 1;
    for (int length = 1; length <= 999; ++length) {
        // A fresh vector for each length, since adding in place would let one symbol be counted as
        // several. With classes of 1 and 3 symbols, two symbols hold both kinds with probability 2
        // * 1/4 * 3/4 = 0.375, and 2 * log2(4) + log2(0.375) = log2(6), the 6 complete passwords
        // of 16.
        std::vector<long double> next(seen.size(), 0);
        for (std::size_t set = 0; set < seen.size(); ++set) {
            for (int k = 0; k < kinds; ++k)
                next[set | (std::size_t(1) << k)] += seen[set] * classes[k].size() / all;
        }
        seen = next;
        // Below the number of kinds nothing is complete and seen.back() is 0, whose logarithm is
        // minus infinity; 1 drops the condition instead.
        const long double complete = length >= kinds ? seen.back() : 1;
        const double expected = length * std::log2(all) + double(std::log2(complete));
        options.length = length;
        const double figure = randomModeBits(options);
        QVERIFY2(std::abs(figure - expected) < 0.005,
                 qPrintable(u"length %1: %2 against %3"_s.arg(length).arg(figure).arg(expected)));
    }
}

void TestStrength::sameAsTheModel_data()
{
    QTest::addColumn<Options>("options");
    QTest::addColumn<QDate>("date"); // invalid for Random mode
    QTest::addColumn<double>("bits");

    // From tests/core/reference_model.py --strength, which counts in Python's integers and
    // makes Repeat mode's passwords with its own copy of the generator.
    const double presets[] = {27.141372, 36.188496, 44.667830, 39.494592, 45.918629,
                              57.712579, 62.941658, 75.918881, 88.815088};
    // The table is indexed by preset value, so raising lastPreset needs another figure in it.
    for (int value = 0; value <= lastPreset; ++value) {
        Options options;
        applyQualityPreset(options, value);
        QTest::addRow("preset %d", value) << options << QDate() << presets[value];
    }
    const QDate date(2026, 3, 4);
    QTest::newRow("every kind, length 999")
        << Options{.special = true, .length = 999, .exclusions = {}} << QDate() << 6485.361243;
    // Exactly one symbol of each kind, in any order: 4! * 23 * 25 * 8 * 27 = 2980800 passwords.
    QTest::newRow("every kind, length 4")
        << Options{.special = true, .length = 4} << QDate() << 21.507268;
    QTest::newRow("upper only, length 1")
        << Options{.letterCase = LetterCase::Upper, .digits = false, .length = 1} << QDate()
        << 4.643856;
    // Three symbols cannot hold four kinds, so all 90^3 = 729000 passwords count.
    QTest::newRow("below the kinds")
        << Options{.special = true, .length = 3, .exclusions = {}} << QDate() << 19.475559;
    QTest::newRow("pattern aa11AA@1a")
        << Options{.pattern = u"aa11AA@1a"_s} << QDate() << 36.613286;
    // Repeat mode is limited by the seeds a date reaches. The figure stays at 11.281930 while the
    // options leave ample choice, and falls below it in the rows where they leave little.
    QTest::newRow("repeat, defaults") << Options{} << date << 11.281930;
    QTest::newRow("repeat, preset 8")
        << Options{.special = true, .length = 14} << QDate(2010, 1, 2) << 11.281930;
    QTest::newRow("repeat, pattern")
        << Options{.pattern = u"aa11AA@1a"_s} << QDate(2024, 12, 31) << 11.281930;
    QTest::newRow("repeat, long pattern")
        << Options{.pattern = u"aA1@"_s.repeated(50)} << date << 11.281930;
    // Only the digit 2 is left, so there is a single password and no uncertainty.
    QTest::newRow("repeat, one-symbol pattern")
        << Options{.pattern = u"1"_s.repeated(100), .exclusions = u"013456789"_s} << date << 0.0;
    QTest::newRow("repeat, long pattern of little choice")
        << Options{.pattern = u"1"_s.repeated(70) + u"aa"_s, .exclusions = u"013456789"_s} << date
        << 9.175664;
    // Only X and Y are left for the two A places, so there are four passwords; the figure is just
    // under 2 bits because the seeds do not reach them equally often.
    QTest::newRow("repeat, fixed runs between little choice")
        << Options{.pattern
                   = u"1"_s.repeated(40) + u'A' + u"1"_s.repeated(40) + u'A' + u"1"_s.repeated(5),
                   .exclusions = u"013456789ABCDEFGHIJKLMNOPQRSTUVWZ"_s}
        << date << 1.999891;
    QTest::newRow("repeat, fixed start, then choice")
        << Options{.pattern = u"1"_s.repeated(30) + u"aA@"_s.repeated(30),
                   .exclusions = u"013456789"_s}
        << date << 11.281930;
    QTest::newRow("repeat, choice between fixed runs")
        << Options{.pattern = u"a111"_s.repeated(40), .exclusions = u"013456789"_s} << date
        << 11.281930;
    // The digits 7, 8 and 9 give nine passwords, at most log2(9) = 3.169925 bits.
    QTest::newRow("repeat, two digits")
        << Options{.letters = false, .length = 2, .exclusions = u"0123456"_s} << date << 3.167931;
    QTest::newRow("repeat, one digit")
        << Options{.letters = false, .length = 1, .exclusions = {}} << date << 3.318561;
}

void TestStrength::sameAsTheModel()
{
    QFETCH(Options, options);
    QFETCH(QDate, date);
    QFETCH(double, bits);
    // A row whose options are refused would make its figure meaningless, so this is checked first.
    QCOMPARE(checkOptions(options), Refusal::None);
    const double figure = date.isValid() ? repeatModeBits(options, date) : randomModeBits(options);
    QVERIFY2(std::abs(figure - bits) < 1e-5, qPrintable(QString::number(figure, 'f', 6)));
}

void TestStrength::repeatModeDependsOnlyOnTheSum()
{
    // 2 January and 1 February of a year reach the same seeds.
    const Options options{.letters = false, .length = 2, .exclusions = u"0123456"_s};
    // Little choice is used on purpose: with ample choice, different dates give the same figure in
    // the rows above, and equality here would show less.
    QCOMPARE(repeatModeBits(options, QDate(2010, 1, 2)),
             repeatModeBits(options, QDate(2010, 2, 1)));
}

QTEST_GUILESS_MAIN(TestStrength)
#include "tst_strength.moc"
