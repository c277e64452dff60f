// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords tests: the generator's rules, draw counts, refusals and fixed passwords.
// CrtRandom makes every result exact, so these tests pin outputs as well as properties.
#include "countingrandom.h"
#include "generator/generator.h"
#include "generator/randomsource.h"
#include "generator/symbols.h"
#include "generatorsteps.h"

#include <QSet>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The kind of each symbol written as its pattern character: a, A, 1 or @.
QString shape(const QString &password)
{
    // Letters are tested first and by Unicode category: a lower-case letter gives a, and a letter
    // of another category gives A. What is neither letter nor digit becomes @. So "kB2]" gives
    // "aA1@", and a pattern made only of these four characters can be compared directly with the
    // shape of its password.
    QString out;
    for (const QChar c : password) {
        if (c.isLetter())
            out += c.category() == QChar::Letter_Lowercase ? u'a' : u'A';
        else if (c.isDigit())
            out += u'1';
        else
            out += u'@';
    }
    return out;
}

// Takes its argument by value, so sorting leaves the caller's string alone. Two strings with equal
// sorted forms hold the same symbols the same number of times, which is how the tests compare
// shuffled text.
QString sorted(QString s)
{
    std::sort(s.begin(), s.end());
    return s;
}

// What the draw loop takes from the pool before any kind is ensured.
QString rawDraw(const Options &options, quint32 seed)
{
    // The generator and the loop below must use this one object. The pool takes its draws first
    // and the password symbols continue the same stream, just as in a full run with the same seed.
    // A second source, or a draw in between, would shift every later symbol.
    CrtRandom random(seed);
    PasswordGenerator generator(options, random);
    const QString pool = GeneratorSteps::buildSymbolPool(generator);
    QString drawn;
    // One draw per symbol, reduced to an index into the pool. The pool must not be empty, and the
    // pattern is not consulted, so this models only passwords made from the options.
    for (int i = 0; i < options.length; ++i)
        drawn += pool.at(random.bounded(quint32(pool.size())));
    return drawn;
}

// What one run gives: the password, the reason if it was refused, and the number of draws it used.
// The order of the fields matters, because generateCounted fills them by position.
struct Outcome
{
    QString password;
    Refusal refusal;
    int draws;
};

// Starts a fresh source at the given seed on each call, so runs do not affect one another and
// equal arguments can be compared. The counter wraps the seeded source and reports the same seeded
// state, so the generator sees no difference.
Outcome generateCounted(const Options &options, quint32 seed)
{
    CrtRandom crt(seed);
    CountingRandom random(crt);
    const GenerationResult result = generatePassword(options, random);
    return {result.password, result.refusal, random.draws};
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the test it is named after. The tests share no members, so each one builds its own random
// source and can run alone.
class TestGenerator final : public QObject
{
    Q_OBJECT

private slots:
    void effectiveClasses_data();
    void effectiveClasses();
    void symbolPool_data();
    void symbolPool();
    void shuffleIsAPermutation();
    void pickUsesUpTheClassBeforeRepeating();
    void placeSymbolDrawsItsPositionFirst();
    void strongestClassTiesGoToTheEarlierKind_data();
    void strongestClassTiesGoToTheEarlierKind();

    void lengthOneReplacements();
    void completeDrawComesBackUnchanged();
    void singleCaseModesAlwaysPutInOneLetter_data();
    void singleCaseModesAlwaysPutInOneLetter();
    void digitsOnly_data();
    void digitsOnly();
    void tieKeepsTheDigits();

    void patternShapeAndDraws_data();
    void patternShapeAndDraws();
    void patternCharacters_data();
    void patternCharacters();
    void patternWithSingleSymbolClass();

    void seeds();
    void repeatModePasswords_data();
    void repeatModePasswords();
    void refusals_data();
    void refusals();
    void refusalTexts();
    void qualityPresets_data();
    void qualityPresets();
    void qualityOutsideTheTable();
};

void TestGenerator::effectiveClasses_data()
{
    QTest::addColumn<QString>("exclusions");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("special");
    QTest::newRow("none") << QString() << lowerCaseSymbols << upperCaseSymbols << numericSymbols
                          << specialSymbols;
    // The default exclusions take l, q and g from the lower case, O from the upper case, 0 and 1
    // from the digits and | from the special symbols. That leaves 23, 25, 8 and 27 symbols, 83 in
    // all, and the draw counts further down rest on these sizes.
    QTest::newRow("defaults") << u"0O1l|qg"_s << u"abcdefhijkmnoprstuvwxyz"_s
                              << u"ABCDEFGHIJKLMNPQRSTUVWXYZ"_s << u"23456789"_s
                              << u"~!@#$%^&*()-_=+/?.>,<[{]}:;"_s;
    QTest::newRow("o is not O") << u"o"_s << u"abcdefghijklmnpqrstuvwxyz"_s << upperCaseSymbols
                                << numericSymbols << specialSymbols;
    // Characters that belong to no class have no effect, and naming Z three times removes it just
    // once.
    QTest::newRow("foreign and repeated")
        << u" \u00e9ZZZ\t"_s << lowerCaseSymbols << u"ABCDEFGHIJKLMNOPQRSTUVWXY"_s << numericSymbols
        << specialSymbols;
}

void TestGenerator::effectiveClasses()
{
    QFETCH(QString, exclusions);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, digits);
    QFETCH(QString, special);
    CrtRandom random;
    Options options;
    options.exclusions = exclusions;
    // The leading :: is needed: inside this member function the plain name would find the test
    // slot of the same name and not the generator's free function.
    const EffectiveClasses classes = ::effectiveClasses(options);
    QCOMPARE(classes.lowerCase, lower);
    QCOMPARE(classes.upperCase, upper);
    QCOMPARE(classes.numeric, digits);
    QCOMPARE(classes.special, special);
    // The generator works out its classes from the options by itself, so its result is checked
    // against the free function's expected value too.
    const PasswordGenerator generator(options, random);
    QCOMPARE(generator.classes().lowerCase, lower);
    QCOMPARE(removeSymbols(specialSymbols, exclusions), special);
}

void TestGenerator::symbolPool_data()
{
    QTest::addColumn<Options>("options");
    QTest::addColumn<QString>("symbols");
    // Designated initializers must follow the order in which Options declares its fields. A field
    // left out keeps its default, so letters and digits are on here without being named, while the
    // exclusions have to be emptied explicitly.
    QTest::newRow("every kind") << Options{.special = true, .exclusions = {}}
                                << lowerCaseSymbols + upperCaseSymbols + numericSymbols
                                       + specialSymbols;
    QTest::newRow("every kind, defaults excluded")
        << Options{.special = true}
        << u"abcdefhijkmnoprstuvwxyzABCDEFGHIJKLMNPQRSTUVWXYZ23456789~!@#$%^&*()-_=+/?.>,<[{]}:;"_s;
    QTest::newRow("upper only") << Options{.letterCase = LetterCase::Upper,
                                           .digits = false,
                                           .exclusions = {}}
                                << upperCaseSymbols;
    // The excluded ~ is the first special symbol, so mid(1) gives the rest of that class in its
    // original order.
    QTest::newRow("lower and special") << Options{.letterCase = LetterCase::Lower,
                                                  .digits = false,
                                                  .special = true,
                                                  .exclusions = u"~"_s}
                                       << lowerCaseSymbols + specialSymbols.mid(1);
    QTest::newRow("digits") << Options{.letters = false, .exclusions = {}} << numericSymbols;
}

void TestGenerator::symbolPool()
{
    QFETCH(Options, options);
    QFETCH(QString, symbols);
    CrtRandom crt(2010);
    CountingRandom random(crt);
    PasswordGenerator generator(options, random);
    const QString pool = GeneratorSteps::buildSymbolPool(generator);
    // The pool is shuffled, so only its contents can be compared with the row. The order is
    // covered by the twin below, which must give the same pool from the same seed.
    QCOMPARE(sorted(pool), sorted(symbols));
    // Building the pool costs two draws for each symbol in it: 62 symbols take 124 draws and all
    // 90 take 180. The totals expected from full runs start from this number.
    QCOMPARE(random.draws, 2 * symbols.size());

    CrtRandom again(2010);
    PasswordGenerator twin(options, again);
    QCOMPARE(GeneratorSteps::buildSymbolPool(twin), pool);
}

void TestGenerator::shuffleIsAPermutation()
{
    const QString symbols = specialSymbols;
    CrtRandom crt(5);
    CountingRandom random(crt);
    const QString shuffled = shuffleSymbols(symbols, random);
    QCOMPARE(random.draws, symbols.size());
    QCOMPARE(sorted(shuffled), sorted(symbols));
    // Holds for this seed, not for shuffles in general: a permutation may by chance leave the
    // order as it was. Another seed would need checking again.
    QVERIFY(shuffled != symbols);
    QCOMPARE(symbols, specialSymbols);

    CrtRandom again(5);
    QCOMPARE(shuffleSymbols(symbols, again), shuffled);
    // An empty string is returned as it is and takes no draw, so the count checked next is still
    // that of the first shuffle.
    QCOMPARE(shuffleSymbols(QString(), random), QString());
    QCOMPARE(random.draws, symbols.size());
}

void TestGenerator::pickUsesUpTheClassBeforeRepeating()
{
    for (const QString &symbols : {lowerCaseSymbols, u"xy"_s, u"q"_s}) {
        CrtRandom crt(99);
        CountingRandom random(crt);
        // Asks for three full rounds and one symbol more: 79 from the 26 letters, 7 from "xy" and
        // 4 from "q". Each full round must use every symbol once before any comes back, and even
        // the class of one symbol costs a draw for each pick.
        const QString picked = pickSymbols(symbols, int(symbols.size()) * 3 + 1, random);
        QCOMPARE(random.draws, picked.size());
        QCOMPARE(picked.size(), symbols.size() * 3 + 1);
        for (int round = 0; round < 3; ++round)
            QCOMPARE(sorted(picked.mid(round * symbols.size(), symbols.size())), sorted(symbols));
    }
    CrtRandom crt(1);
    CountingRandom random(crt);
    // An empty class gives an empty result without a draw, whatever number is asked for.
    QCOMPARE(pickSymbols(QString(), 3, random), QString());
    QCOMPARE(random.draws, 0);
}

void TestGenerator::placeSymbolDrawsItsPositionFirst()
{
    // srand(1) gives 41 first: position 41 % n.
    CrtRandom crt(1);
    // The counter refers to crt and does not copy it. Calling crt.srand(1) below therefore
    // restarts the numbers seen through it, while the count of draws goes on rising.
    CountingRandom random(crt);
    QCOMPARE(placeSymbol(QString(), u"X"_s, lowerCaseSymbols, random), QString());
    QCOMPARE(random.draws, 1); // drawn even though there is nowhere to put it

    crt.srand(1); // 41 % 8 = 1, which holds a digit: the search steps on to the b at 5
    QCOMPARE(placeSymbol(u"a1234b67"_s, u"X"_s, lowerCaseSymbols, random), u"a1234X67"_s);
    crt.srand(1); // 41 % 6 = 5: the search wraps round to 0
    QCOMPARE(placeSymbol(u"a12345"_s, u"X"_s, lowerCaseSymbols, random), u"X12345"_s);
    crt.srand(1);
    // There is no lower-case letter to replace, so the password stays as it was after one full
    // search. The position has still been drawn, which makes four draws so far: one for each call,
    // found or not.
    QCOMPARE(placeSymbol(u"A1B2"_s, u"x"_s, lowerCaseSymbols, random), u"A1B2"_s);
    QCOMPARE(random.draws, 4);
    crt.srand(1); // case-sensitive: only the lower-case o is a symbol of "o"
    // The search starts at 41 % 8 = 1, passes the capitals at 1, 2 and 3, and stops at the small o
    // at 4.
    QCOMPARE(placeSymbol(u"OOOOoOOO"_s, u"#"_s, u"o"_s, random), u"OOOO#OOO"_s);
}

void TestGenerator::strongestClassTiesGoToTheEarlierKind_data()
{
    // The four counts are in the order lower, upper, digits, special, and kind is an index in that
    // same order.
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("kind");
    QTest::newRow("all zero") << QList<int>{0, 0, 0, 0} << 0;
    QTest::newRow("lower and digits tie") << QList<int>{4, 0, 4, 0} << 0;
    // Upper and special both have 3. The first of the largest counts wins, so the answer is index
    // 1, and a comparison that let a later equal count take over would give 3.
    QTest::newRow("upper and special tie") << QList<int>{1, 3, 2, 3} << 1;
    QTest::newRow("upper and digits tie") << QList<int>{0, 2, 2, 1} << 1;
    QTest::newRow("digits") << QList<int>{1, 1, 5, 0} << 2;
    QTest::newRow("special") << QList<int>{0, 0, 0, 1} << 3;
}

void TestGenerator::strongestClassTiesGoToTheEarlierKind()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, kind);
    CrtRandom random;
    const PasswordGenerator generator(Options(), random);
    const EffectiveClasses &c = generator.classes();
    // Must keep the order of the counts. With the default exclusions the four classes are all
    // different and none is empty, so comparing the strings shows which kind was chosen.
    const QString classes[] = {c.lowerCase, c.upperCase, c.numeric, c.special};
    QCOMPARE(GeneratorSteps::strongestClass(generator, counts[0], counts[1], counts[2], counts[3]),
             classes[kind]);
}

void TestGenerator::lengthOneReplacements()
{
    // 62 symbols: 124 draws for the pool, 1 for the symbol, 2 for each of two ensure steps;
    // the second finds no symbol of the strongest class left.
    const Options options{.length = 1, .exclusions = {}};
    QSet<QString> drawnShapes;
    for (quint32 seed = 0; seed < 400; ++seed) {
        const QString drawn = rawDraw(options, seed);
        const Outcome outcome = generateCounted(options, seed);
        // The total does not depend on which kind is drawn: one symbol covers one of the three
        // kinds, so exactly two are missing and two steps of two draws follow, 124 + 1 + 4 = 129.
        QCOMPARE(outcome.draws, 129);
        // Missing kinds are put in with lower case before upper case and digits. A drawn "a" lacks
        // upper case first and becomes "A"; the digit step then looks for a lower-case letter and
        // finds none. A drawn "A" or "1" lacks lower case first and becomes "a", after which the
        // next step has nothing left to replace.
        QCOMPARE(shape(outcome.password), shape(drawn) == u"a"_s ? u"A"_s : u"a"_s);
        drawnShapes.insert(shape(drawn));
    }
    // Makes sure that the seeds have produced a lower-case letter, an upper-case letter and a
    // digit as first draw, so that each of the replacements above was really exercised.
    QCOMPARE(drawnShapes.size(), 3);
}

void TestGenerator::completeDrawComesBackUnchanged()
{
    const Options options{.special = true, .length = 12, .exclusions = {}};
    int complete = 0;
    for (quint32 seed = 0; seed < 300; ++seed) {
        const QString drawn = rawDraw(options, seed);
        const QString kinds = shape(drawn);
        // Only draws that already hold all four kinds matter here. For the others the generator
        // has to replace symbols, and the result would differ from the raw draw.
        if (!kinds.contains(u'a') || !kinds.contains(u'A') || !kinds.contains(u'1')
            || !kinds.contains(u'@'))
            continue;
        ++complete;
        const Outcome outcome = generateCounted(options, seed);
        QCOMPARE(outcome.password, drawn);
        QCOMPARE(outcome.draws, 180 + 12); // nothing after the last symbol
    }
    // Guards against a loop that skips nearly every seed and passes without having compared
    // anything.
    QVERIFY(complete > 50);
}

void TestGenerator::singleCaseModesAlwaysPutInOneLetter_data()
{
    QTest::addColumn<LetterCase>("letterCase");
    QTest::newRow("lower only") << LetterCase::Lower;
    QTest::newRow("upper only") << LetterCase::Upper;
}

void TestGenerator::singleCaseModesAlwaysPutInOneLetter()
{
    QFETCH(LetterCase, letterCase);
    // Letters are the only kind here, so the raw draw always has one. The generator puts in
    // another letter all the same.
    const Options options{
        .letterCase = letterCase, .digits = false, .length = 10, .exclusions = {}};
    const QString symbols = letterCase == LetterCase::Lower ? lowerCaseSymbols : upperCaseSymbols;
    int unchanged = 0;
    for (quint32 seed = 0; seed < 300; ++seed) {
        const QString drawn = rawDraw(options, seed);
        const Outcome outcome = generateCounted(options, seed);
        // 26 letters take 52 draws for the pool and 10 for the password. The last two belong to
        // the letter that is put in, and they are spent even when it changes nothing.
        QCOMPARE(outcome.draws, 52 + 10 + 2);
        int differences = 0;
        for (int i = 0; i < 10; ++i) {
            QVERIFY(symbols.contains(outcome.password.at(i)));
            differences += outcome.password.at(i) != drawn.at(i);
        }
        QVERIFY(differences <= 1);
        unchanged += differences == 0; // the new letter may be the one it replaces
    }
    // The new letter equals the old one about once in 26 times, so near 12 of the 300 seeds should
    // leave the password unchanged. The wide limits allow for chance but catch a step that never
    // runs or never changes anything.
    QVERIFY(unchanged > 0 && unchanged < 60);
}

void TestGenerator::digitsOnly_data()
{
    QTest::addColumn<int>("length");
    for (const int length : {1, 8, 999})
        QTest::addRow("%d", length) << length;
}

void TestGenerator::digitsOnly()
{
    QFETCH(int, length);
    const Options options{.letters = false, .length = length, .exclusions = {}};
    const Outcome outcome = generateCounted(options, 77);
    // Ten digits take 20 draws for the pool, then one for each symbol, so length 8 takes 28.
    // Unlike the single-case letter modes, digits alone get no extra step, and the raw draw is the
    // password.
    QCOMPARE(outcome.draws, 20 + length);
    QCOMPARE(outcome.password, rawDraw(options, 77));
    QCOMPARE(shape(outcome.password), QString(length, u'1'));
}

void TestGenerator::tieKeepsTheDigits()
{
    // 4 lower-case letters and 4 digits: strongest is the lower-case class, so the upper-case
    // letter and the special symbol both replace letters.
    const Options options{.special = true, .exclusions = {}};
    for (quint32 seed = 0; seed < 50; ++seed) {
        CrtRandom crt(seed);
        CountingRandom random(crt);
        PasswordGenerator generator(options, random);
        // The step is called directly with counts that must describe the given text: four
        // lower-case letters, no upper case, four digits and no special symbol. The two missing
        // kinds cost two draws each.
        const QString password
            = GeneratorSteps::ensureSymbolKinds(generator, u"abcd2345"_s, 4, 0, 4, 0);
        QCOMPARE(random.draws, 4);
        QCOMPARE(password.mid(4), u"2345"_s);
        // In code order @ and A come before a, so the sorted shape shows one special symbol, one
        // capital and two of the original kind. The second replacement searches for a lower-case
        // letter, so it cannot overwrite the capital just put in.
        QCOMPARE(sorted(shape(password.left(4))), u"@Aaa"_s);
    }
}

void TestGenerator::patternShapeAndDraws_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("exclusions");
    QTest::addColumn<int>("draws");
    // Each position costs the size of its class plus one draw. Without exclusions the three a take
    // 3 * 27, the three 1 take 3 * 11, the two A take 2 * 27 and the @ takes 29, which makes 197.
    // With the default exclusions the sum is 3 * 24 + 3 * 9 + 2 * 26 + 28 = 179.
    QTest::newRow("no exclusions") << u"aa11AA@1a"_s << QString() << 197;
    QTest::newRow("default exclusions") << u"aa11AA@1a"_s << u"0O1l|qg"_s << 179;
    QTest::newRow("three symbols") << u"A1@"_s << QString() << 27 + 11 + 29;
}

void TestGenerator::patternShapeAndDraws()
{
    QFETCH(QString, pattern);
    QFETCH(QString, exclusions);
    QFETCH(int, draws);
    // Length, case buttons and kind boxes do not matter once a kind is chosen.
    const Options options = Options{.letters = false,
                                    .letterCase = LetterCase::Lower,
                                    .digits = false,
                                    .special = true,
                                    .length = 40,
                                    .pattern = pattern,
                                    .exclusions = exclusions};
    for (quint32 seed = 0; seed < 20; ++seed) {
        const Outcome outcome = generateCounted(options, seed);
        QCOMPARE(outcome.draws, draws);
        // The pattern uses only the characters that shape writes, so the two must be equal. That
        // also proves that the length of 40 is ignored, as are the boxes that switch letters and
        // digits off.
        QCOMPARE(shape(outcome.password), pattern);
        for (const QChar c : outcome.password)
            QVERIFY(!exclusions.contains(c));
    }
}

void TestGenerator::patternCharacters_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("kinds");
    QTest::newRow("a") << u"a"_s << u"a"_s;
    QTest::newRow("A") << u"A"_s << u"A"_s;
    QTest::newRow("1") << u"1"_s << u"1"_s;
    QTest::newRow("@") << u"@"_s << u"@"_s;
    // Only A, 1 and @ have a meaning of their own; anything else stands for a lower-case letter.
    // Neither B nor 2 asks for a capital or a digit, and a blank counts as a position.
    QTest::newRow("other letters, digits, blank") << u"bzB20 "_s << u"aaaaaa"_s;
    QTest::newRow("punctuation") << u"#!%"_s << u"aaa"_s;
    QTest::newRow("non-ASCII") << u"\u00e9\u00c4\u0661"_s << u"aaa"_s;
    // The pattern is read by UTF-16 code unit, so a character outside the basic plane gives two
    // lower-case letters.
    QTest::newRow("surrogate pair, two positions") << u"\U0001F600A"_s << u"aaA"_s;
}

void TestGenerator::patternCharacters()
{
    QFETCH(QString, pattern);
    QFETCH(QString, kinds);
    // Digits stay on by default. With letters off, that is what keeps at least one kind chosen;
    // otherwise the options would be refused in spite of the pattern.
    const Options options{
        .letters = false, .letterCase = LetterCase::Lower, .pattern = pattern, .exclusions = {}};
    const Outcome outcome = generateCounted(options, 3);
    QCOMPARE(outcome.refusal, Refusal::None);
    QCOMPARE(shape(outcome.password), kinds);
}

void TestGenerator::patternWithSingleSymbolClass()
{
    // The exclusions leave 7 as the only digit, so the password is fixed whatever the seed. Each
    // position still takes two draws, one for the class of one symbol and one more, which makes
    // six.
    const Options options
        = Options{.digits = false, .pattern = u"111"_s, .exclusions = u"012345689"_s};
    const Outcome outcome = generateCounted(options, 11);
    QCOMPARE(outcome.password, u"777"_s);
    QCOMPARE(outcome.draws, 6);
}

void TestGenerator::seeds()
{
    QCOMPARE(keywordSum(QString()), 0u);
    QCOMPARE(keywordSum(u"ab"_s), keywordSum(u"ba"_s));
    QCOMPARE(keywordSum(u"ab"_s), 97u + 98u);
    QCOMPARE(keywordSum(u" a "_s), 32u + 97u + 32u);                          // untrimmed
    QCOMPARE(keywordSum(u"\uFFFF\U0001F600"_s), 0xFFFFu + 0xD83Du + 0xDE00u); // zero-extended
    // The seed is a plain sum of year, month, day and keyword, so 2 January and 1 February give
    // the same one, as do keywords with the same letters in another order. Saved settings can be
    // repeated only while this sum stays as it is.
    QCOMPARE(repeatSeed(QDate(2010, 1, 2), u"key"_s), repeatSeed(QDate(2010, 2, 1), u"key"_s));
    QCOMPARE(repeatSeed(QDate(2010, 1, 2), u"ab"_s), repeatSeed(QDate(2010, 1, 2), u"ba"_s));
    QCOMPARE(repeatSeed(QDate(2010, 1, 2), QString()), 2013u);
    QCOMPARE(repeatSeed(QDate(2024, 5, 17), u"Zimbrel"_s), 2046u + keywordSum(u"Zimbrel"_s));
}

void TestGenerator::repeatModePasswords_data()
{
    // Worked out with tests/core/reference_model.py, which follows the algorithms on its own.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<Options>("options");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("draws");
    // 56 symbols are left, so the pool takes 112 draws and the password 8. The remaining 2 put in
    // the one kind that the raw draw lacked.
    QTest::newRow("defaults, 2 Jan 2010")
        << QDate(2010, 1, 2) << QString() << Options() << u"AKMNCve9"_s << 122;
    QTest::newRow("preset 8, keyword")
        << QDate(2024, 5, 17) << u"Zimbrel"_s << Options{.special = true, .length = 14}
        << u"os-8>t<=WGWi:V"_s << 180;
    QTest::newRow("lower only, length 12")
        << QDate(1999, 12, 31) << u"mail"_s
        << Options{.letterCase = LetterCase::Lower, .digits = false, .length = 12}
        << u"imfatprcinvm"_s << 60;
    // 26 capitals and 28 special symbols take 108 draws, the password 10, and the capital that is
    // put in 2.
    QTest::newRow("upper only, special") << QDate(2023, 2, 28) << u"x"_s
                                         << Options{.letterCase = LetterCase::Upper,
                                                    .digits = false,
                                                    .special = true,
                                                    .length = 10,
                                                    .exclusions = {}}
                                         << u"LTG)UTU&?B"_s << 120;
    QTest::newRow("pattern aa11AA@1a")
        << QDate(2010, 2, 1) << u"bank"_s << Options{.pattern = u"aa11AA@1a"_s} << u"kb28DH]6e"_s
        << 179;
    // Five positions without exclusions: 27 for A, 11 for 1, 29 for @, and 27 each for the blank
    // and the a, 121 in all. The keyword has letters outside ASCII, so the seed depends on their
    // code units.
    QTest::newRow("pattern, no exclusions")
        << QDate(2030, 7, 4) << u"\u00e9t\u00e9"_s
        << Options{.pattern = u"A1@ a"_s, .exclusions = {}} << u"U5|yk"_s << 121;
    QTest::newRow("length 1, both and digits")
        << QDate(2015, 6, 15) << QString() << Options{.length = 1, .exclusions = {}} << u"g"_s
        << 129;
    QTest::newRow("length 40, every kind")
        << QDate(2000, 1, 1) << u"long"_s
        << Options{.special = true, .length = 40, .exclusions = {}}
        << u"WpM({a35(aB@;vr~dhGD,O~}:MnZ6.)fOb&1nqY%"_s << 220;
}

void TestGenerator::repeatModePasswords()
{
    QFETCH(QDate, date);
    QFETCH(QString, keyword);
    QFETCH(Options, options);
    QFETCH(QString, password);
    QFETCH(int, draws);
    // The expected text pins the whole chain from seed to pool, draws and replacements. A change
    // in the order or number of draws anywhere in it alters the passwords that users get back for
    // a date and keyword.
    const Outcome outcome = generateCounted(options, repeatSeed(date, keyword));
    QCOMPARE(outcome.password, password);
    QCOMPARE(outcome.draws, draws);
    // Same date, keyword and options: same password, with nothing else to go on.
    QCOMPARE(generateCounted(options, repeatSeed(date, keyword)).password, password);
}

void TestGenerator::refusals_data()
{
    QTest::addColumn<Options>("options");
    QTest::addColumn<Refusal>("refusal");
    const QString lower = lowerCaseSymbols;
    const QString upper = upperCaseSymbols;
    QTest::newRow("no kind") << Options{.letters = false, .digits = false, .exclusions = {}}
                             << Refusal::NoKind;
    // A pattern does not make up for having no kind chosen: that check comes first, before the
    // pattern or the classes are looked at.
    QTest::newRow("no kind, with pattern")
        << Options{.letters = false, .digits = false, .pattern = u"aa11"_s, .exclusions = {}}
        << Refusal::NoKind;
    QTest::newRow("no kind beats empty classes")
        << Options{.letters = false, .digits = false, .exclusions = lower + upper}
        << Refusal::NoKind;
    QTest::newRow("both cases, no lower")
        << Options{.digits = false, .exclusions = lower} << Refusal::NoLowerCase;
    QTest::newRow("both cases, no upper") << Options{.exclusions = upper} << Refusal::NoUpperCase;
    // With several empty classes the first in the order lower, upper, digits, special is reported,
    // however the exclusions are written.
    QTest::newRow("both cases, neither: lower first")
        << Options{.digits = false, .exclusions = upper + lower} << Refusal::NoLowerCase;
    QTest::newRow("lower only, no lower")
        << Options{.letterCase = LetterCase::Lower, .exclusions = lower} << Refusal::NoLowerCase;
    QTest::newRow("upper only, no lower is fine")
        << Options{.letterCase = LetterCase::Upper, .digits = false, .exclusions = lower}
        << Refusal::None;
    QTest::newRow("upper only, no upper")
        << Options{.letterCase = LetterCase::Upper, .digits = false, .exclusions = upper}
        << Refusal::NoUpperCase;
    QTest::newRow("no digits") << Options{.exclusions = numericSymbols} << Refusal::NoDigits;
    QTest::newRow("digits unchosen, excluded is fine")
        << Options{.digits = false, .special = true, .exclusions = numericSymbols} << Refusal::None;
    QTest::newRow("no special") << Options{.letters = false,
                                           .special = true,
                                           .exclusions = specialSymbols}
                                << Refusal::NoSpecial;
    QTest::newRow("digits before special")
        << Options{.letters = false, .special = true, .exclusions = numericSymbols + specialSymbols}
        << Refusal::NoDigits;
    // With a pattern, the classes it uses decide and not the boxes: digits are off, yet the 1
    // needs them.
    QTest::newRow("pattern 1, no digits, digits unchosen")
        << Options{.digits = false, .pattern = u"aA1"_s, .exclusions = numericSymbols}
        << Refusal::NoDigits;
    QTest::newRow("pattern blank, no lower, letters unchosen")
        << Options{.letters = false, .pattern = u"1 "_s, .exclusions = lower}
        << Refusal::NoLowerCase;
    QTest::newRow("pattern surrogate pair, no lower")
        << Options{.letters = false, .pattern = u"\U0001F600"_s, .exclusions = lower}
        << Refusal::NoLowerCase;
    // The reverse case: lower case is chosen and empty, but a pattern of capitals never draws from
    // it, so nothing is refused.
    QTest::newRow("pattern A, no lower is fine") << Options{.letterCase = LetterCase::Lower,
                                                            .digits = false,
                                                            .pattern = u"AA"_s,
                                                            .exclusions = lower}
                                                 << Refusal::None;
    QTest::newRow("pattern @, no special")
        << Options{.digits = false, .pattern = u"a@"_s, .exclusions = specialSymbols}
        << Refusal::NoSpecial;
    QTest::newRow("pattern ignores unused classes")
        << Options{.special = true,
                   .pattern = u"abc"_s,
                   .exclusions = upper + numericSymbols + specialSymbols}
        << Refusal::None;
}

void TestGenerator::refusals()
{
    QFETCH(Options, options);
    QFETCH(Refusal, refusal);
    // The check can be called on its own, and generatePassword must come to the same answer.
    QCOMPARE(checkOptions(options), refusal);
    const Outcome outcome = generateCounted(options, 1);
    QCOMPARE(outcome.refusal, refusal);
    if (refusal == Refusal::None) {
        QVERIFY(!outcome.password.isEmpty());
    } else {
        QCOMPARE(outcome.password, QString());
        // A refusal comes before the first draw, so the random source is left where it was.
        QCOMPARE(outcome.draws, 0);
    }
}

void TestGenerator::refusalTexts()
{
    // Every refusal has its own text, and only NoKind's is shown as it stands.
    QCOMPARE(refusalText(Refusal::None), "");
    QCOMPARE(refusalMessage(Refusal::NoKind), u"Symbol pattern is empty!"_s);
    QSet<QString> texts;
    for (const Refusal r : {Refusal::NoKind, Refusal::NoLowerCase, Refusal::NoUpperCase,
                            Refusal::NoDigits, Refusal::NoSpecial}) {
        const QString text = QString::fromUtf8(refusalText(r));
        QVERIFY(!text.isEmpty());
        QCOMPARE(refusalMessage(r), text); // no catalogue installed here
        texts.insert(text);
    }
    // Five different texts for five refusals. A new refusal has to be added to the list above and
    // to this number.
    QCOMPARE(texts.size(), 5);
}

void TestGenerator::qualityPresets_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<LetterCase>("letterCase");
    QTest::addColumn<bool>("digits");
    QTest::addColumn<bool>("special");
    QTest::addColumn<int>("length");
    QTest::newRow("0") << 0 << LetterCase::Lower << false << false << 6;
    QTest::newRow("1") << 1 << LetterCase::Lower << false << false << 8;
    QTest::newRow("2") << 2 << LetterCase::Both << false << false << 8;
    QTest::newRow("3") << 3 << LetterCase::Lower << true << false << 8;
    QTest::newRow("4") << 4 << LetterCase::Both << true << false << 8;
    QTest::newRow("5") << 5 << LetterCase::Both << true << false << 10;
    QTest::newRow("6") << 6 << LetterCase::Both << true << true << 10;
    QTest::newRow("7") << 7 << LetterCase::Both << true << true << 12;
    QTest::newRow("8") << 8 << LetterCase::Both << true << true << 14;
}

void TestGenerator::qualityPresets()
{
    QFETCH(int, value);
    QFETCH(LetterCase, letterCase);
    QFETCH(bool, digits);
    QFETCH(bool, special);
    QFETCH(int, length);
    // The preset sets letters, case, kinds and length, and nothing else.
    Options options{.letters = false,
                    .letterCase = LetterCase::Upper,
                    .digits = !digits,
                    .special = !special,
                    .length = 999,
                    .pattern = u"a"_s,
                    .exclusions = u"x"_s};
    applyQualityPreset(options, value);
    // Letters are not named, so they take their default, which is on. The pattern and exclusions
    // must come through as they were.
    const Options expected{.letterCase = letterCase,
                           .digits = digits,
                           .special = special,
                           .length = length,
                           .pattern = u"a"_s,
                           .exclusions = u"x"_s};
    QCOMPARE(options, expected);
}

void TestGenerator::qualityOutsideTheTable()
{
    // No row: letters on, digits and special off, the rest kept.
    for (const int value : {-1, lastPreset + 1, 100}) {
        QVERIFY(!qualityPreset(value));
        Options options{.letterCase = LetterCase::Lower, .special = true, .length = 20};
        applyQualityPreset(options, value);
        // The inner parentheses are needed because the macro would otherwise split its arguments
        // at the commas inside the braces. Special is not named here, so its default of off is
        // expected, while digits must be switched off explicitly.
        QCOMPARE(options,
                 (Options{.letterCase = LetterCase::Lower, .digits = false, .length = 20}));
    }
}

// Supplies a main function that needs no display. The moc output is included after it because the
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
