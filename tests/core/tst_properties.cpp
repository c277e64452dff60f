// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords tests: tens of thousands of random option sets against a plain model.
// The model follows the algorithms step by step on QString; the generator must match it
// password for password and draw for draw, and every result must keep the rules.
#include "countingrandom.h"
#include "generator/generator.h"
#include "generator/randomsource.h"
#include "generator/symbols.h"
#include "generatorsteps.h"

#include <QTest>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The order matters: the values index the class, count and refusal arrays below, and a tie for the
// strongest kind goes to the earlier one.
enum Kind { Lower, Upper, Digit, Special };

// Works from the Unicode category alone, so it can disagree with the class a symbol was drawn
// from. The order of the tests matters only for readability, as no character is both letter and
// digit.
Kind kindOf(QChar c)
{
    if (c.isLetter())
        return c.category() == QChar::Letter_Lowercase ? Lower : Upper;
    if (c.isDigit())
        return Digit;
    return Special;
}

// Exactly three pattern symbols are special; everything else, such as Z, 0, a blank or half of a
// surrogate pair, asks for a lower-case letter. No pattern symbol is skipped or copied through.
Kind patternKind(QChar c)
{
    if (c == u'@')
        return Special;
    if (c == u'A')
        return Upper;
    if (c == u'1')
        return Digit;
    return Lower;
}

// The generator as the algorithms state it, with none of its buffers or shortcuts.
class Reference
{
public:
    // Keeps references only, so the options and the source must outlive the model. The classes are
    // worked out here once; later changes to the options' exclusions would not reach them.
    Reference(const Options &options, CrtRandom &random)
        : m_options(options)
        , m_random(random)
    {
        classes = {kept(lowerCaseSymbols), kept(upperCaseSymbols), kept(numericSymbols),
                   kept(specialSymbols)};
    }

    // A pattern takes over completely: the length, the kind switches and the letter case then play
    // no part.
    QString generate() { return m_options.pattern.isEmpty() ? byOptions() : byPattern(); }

    // Three stages share one stream of draws: build the pool, draw the symbols, then put in
    // missing kinds. Moving a draw from one stage to another changes the password.
    QString byOptions()
    {
        // Built once per password, not once per symbol. It must not be empty, since its size is
        // the divisor below.
        const QString pool = symbolPool();
        QString password;
        std::array<int, 4> counts{};
        while (password.size() < m_options.length) {
            const QChar c = pool.at(rand() % pool.size());
            ++counts[kindOf(c)];
            password += c;
        }
        const int most = *std::max_element(counts.begin(), counts.end());
        // Finds the first kind with the highest count, so counts of 2, 0, 2, 0 give Lower. The
        // choice stays fixed through all the replacements that follow.
        const QString strongest
            = classes[std::size_t(std::find(counts.begin(), counts.end(), most) - counts.begin())];
        // Costs two draws: pick chooses the symbol while the arguments are evaluated, then place
        // draws the position.
        const auto ensure = [&](Kind kind) {
            password = place(password, pick(classes[kind], 1), strongest);
        };
        if (m_options.letters) {
            if (m_options.letterCase == LetterCase::Both) {
                if (counts[Lower] == 0)
                    ensure(Lower);
                if (counts[Upper] == 0)
                    ensure(Upper);
            } else {
                // With a single case there is no look at the counts: a letter is put in even when
                // the password already has one, and its two draws are always spent. A check here
                // would shift every later draw.
                ensure(m_options.letterCase == LetterCase::Lower ? Lower : Upper);
            }
        }
        // Digits come after letters and before special symbols. Each step works on the password
        // the step before it left.
        if (counts[Digit] == 0 && m_options.digits)
            ensure(Digit);
        if (counts[Special] == 0 && m_options.special)
            ensure(Special);
        return password;
    }

    QString byPattern()
    {
        QString password;
        for (const QChar c : m_options.pattern) {
            // The whole class is shuffled anew for each pattern symbol, so a class of 3 symbols
            // costs 4 draws per position: three for the shuffle and one for the choice.
            const QString t = shuffle(classes[patternKind(c)]);
            password += t.at(rand() % t.size());
        }
        return password;
    }

    std::array<QString, 4> classes;
    // Total over the life of the model, not per password, so it can be compared with a counting
    // source that is never reset.
    int draws = 0;

private:
    // Every draw of the model goes through here; a direct call to the source would leave the count
    // short.
    int rand()
    {
        ++draws;
        return m_random.rand();
    }

    QString kept(const QString &symbols) const
    {
        QString result;
        for (const QChar c : symbols)
            if (!m_options.exclusions.contains(c))
                result += c;
        return result;
    }

    // Takes a random symbol out of what is left until nothing is, one draw per symbol, even for
    // the last one. With "abc" and draws 4, 3, 9 the indexes are 1, 1, 0 and the result is "bca".
    // An empty text costs nothing.
    QString shuffle(QString work)
    {
        QString result;
        while (!work.isEmpty()) {
            const int i = rand() % int(work.size());
            result += work.at(i);
            work.remove(i, 1);
        }
        return result;
    }

    QString symbolPool()
    {
        QString pool;
        if (m_options.letters) {
            if (m_options.letterCase == LetterCase::Both) {
                // Upper case is shuffled before lower case although it follows it in the pool.
                // Shuffling in pool order would give each class the other's draws.
                const QString upper = shuffle(classes[Upper]);
                pool += shuffle(classes[Lower]);
                pool += upper;
            } else if (m_options.letterCase == LetterCase::Lower) {
                pool += shuffle(classes[Lower]);
            } else {
                pool += shuffle(classes[Upper]);
            }
        }
        if (m_options.digits)
            pool += shuffle(classes[Digit]);
        if (m_options.special)
            pool += shuffle(classes[Special]);
        // Shuffles the joined classes once more, so a pool of n symbols costs 2n draws in all.
        return shuffle(pool);
    }

    // Draws without repeats until the symbols run out, then starts again from the full set. For
    // "ab", three picks with draws 1, 0, 0 give "baa". The symbols must not be empty.
    QString pick(const QString &symbols, int count)
    {
        QString result;
        QString work = symbols;
        for (int k = 0; k < count; ++k) {
            const int i = rand() % int(work.size());
            result += work.at(i);
            if (work.size() <= 1)
                work = symbols;
            else
                work.remove(i, 1);
        }
        return result;
    }

    // Starts at a random position and walks on, wrapping round, to the first symbol of the
    // strongest class, which it replaces. With "a1b2", digits strongest and a draw of 6, it starts
    // at 2, passes b and replaces the 2. If no symbol matches, the password comes back unchanged.
    QString place(QString password, const QString &symbol, const QString &strongest)
    {
        // Drawn before the length is looked at, so even an empty password uses up one draw.
        const int r = rand();
        const int n = int(password.size());
        if (n == 0)
            return password;
        int p = r % n;
        for (int k = 0; k < n; ++k) {
            if (strongest.contains(password.at(p)))
                return password.replace(p, symbol.size(), symbol);
            p = (p + 1) % n;
        }
        return password;
    }

    const Options &m_options;
    CrtRandom &m_random;
};

// The refusal worked out from the model's classes.
Refusal expectedRefusal(const Options &options, const std::array<QString, 4> &classes)
{
    // Comes first and applies with a pattern too, although the pattern ignores the switches
    // afterwards.
    if (!options.letters && !options.digits && !options.special)
        return Refusal::NoKind;
    std::array<bool, 4> needed{};
    if (options.pattern.isEmpty()) {
        needed[Lower] = options.letters && options.letterCase != LetterCase::Upper;
        needed[Upper] = options.letters && options.letterCase != LetterCase::Lower;
        needed[Digit] = options.digits;
        needed[Special] = options.special;
    } else {
        for (const QChar c : options.pattern)
            needed[patternKind(c)] = true;
    }
    const Refusal refusals[]
        = {Refusal::NoLowerCase, Refusal::NoUpperCase, Refusal::NoDigits, Refusal::NoSpecial};
    // The first empty class in the order of Kind decides: with both lower case and digits needed
    // and empty, the answer is NoLowerCase.
    for (int kind = 0; kind < 4; ++kind)
        if (needed[kind] && classes[kind].isEmpty())
            return refusals[kind];
    return Refusal::None;
}

// The length counts picks, not UTF-16 units: an alphabet entry outside the basic plane adds two
// units to the text.
QString randomText(CrtRandom &dice, const QList<QString> &alphabet, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(dice.bounded(quint32(alphabet.size())));
    return text;
}

// The same dice state gives the same options, so the order and number of rolls are part of the
// test data: one more roll changes every later set.
Options randomOptions(CrtRandom &dice)
{
    const auto roll = [&dice](int n) {
        return int(dice.bounded(quint32(n)));
    };
    Options options;
    options.letters = roll(5) != 0;
    options.letterCase = LetterCase(roll(3));
    options.digits = roll(2) != 0;
    options.special = roll(2) != 0;
    // One set in eight has length 1, one in eight has 999, and the rest have 1 to 24.
    switch (roll(8)) {
    case 0:
        options.length = 1;
        break;
    case 1:
        options.length = 999;
        break;
    default:
        options.length = 1 + roll(24);
        break;
    }

    const QString all = lowerCaseSymbols + upperCaseSymbols + numericSymbols + specialSymbols;
    const QString classes[] = {lowerCaseSymbols, upperCaseSymbols, numericSymbols, specialSymbols};
    switch (roll(6)) {
    case 0:
        options.exclusions.clear();
        break;
    case 1:
        break; // the defaults
    case 2: {  // heavy: most symbols gone, often whole classes
        // Each symbol stays with a chance of one in 2 to 31. At one in 31, a class of ten symbols
        // vanishes completely about 72 times in 100.
        const int keepOneIn = 2 + roll(30);
        options.exclusions.clear();
        for (const QChar c : all)
            if (roll(keepOneIn) != 0)
                options.exclusions += c;
        break;
    }
    case 3: // a whole class, a few more, and symbols of no class
        options.exclusions
            = classes[roll(4)]
              + randomText(dice,
                           {u"a"_s, u"Z"_s, u"5"_s, u"|"_s, u" "_s, u"\u00e9"_s, u"\U0001F600"_s},
                           roll(6));
        break;
    case 4: // all but one symbol of a class
    {
        const QString &symbols = classes[roll(4)];
        options.exclusions = symbols;
        options.exclusions.remove(roll(int(symbols.size())), 1);
        break;
    }
    default:
        options.exclusions = randomText(
            dice, {u"0"_s, u"O"_s, u"o"_s, u"1"_s, u"l"_s, u"@"_s, u"A"_s, u"\t"_s, u"\u00df"_s},
            roll(10));
        break;
    }

    // One set in three gets a pattern, never an empty one. Several entries, such as the non-ASCII
    // digit, look like another kind but must be read as lower case.
    if (roll(3) == 0) {
        options.pattern
            = randomText(dice,
                         {u"a"_s, u"a"_s, u"A"_s, u"1"_s, u"@"_s, u"b"_s, u"Z"_s, u"0"_s, u" "_s,
                          u"\t"_s, u"\u00e9"_s, u"\u0661"_s, u"\U0001F600"_s},
                         1 + roll(30));
    }
    return options;
}

// Length, kinds and exclusions of a password the generator made from checked options.
QString ruleBroken(const Options &options, const std::array<QString, 4> &classes,
                   const QString &password)
{
    for (const QChar c : password)
        if (options.exclusions.contains(c))
            return u"excluded symbol %1"_s.arg(c);

    if (!options.pattern.isEmpty()) {
        if (password.size() != options.pattern.size())
            return u"length %1"_s.arg(password.size());
        // Compares against the class the pattern symbol asks for, not with kindOf, position by
        // position.
        for (qsizetype i = 0; i < password.size(); ++i)
            if (!classes[patternKind(options.pattern.at(i))].contains(password.at(i)))
                return u"position %1 of the wrong kind"_s.arg(i);
        return {};
    }

    if (password.size() != options.length)
        return u"length %1"_s.arg(password.size());
    std::array<bool, 4> allowed{};
    allowed[Lower] = options.letters && options.letterCase != LetterCase::Upper;
    allowed[Upper] = options.letters && options.letterCase != LetterCase::Lower;
    allowed[Digit] = options.digits;
    allowed[Special] = options.special;
    std::array<bool, 4> present{};
    for (const QChar c : password) {
        const Kind kind = kindOf(c);
        // Both tests are needed: the first catches a kind that was not asked for, the second a
        // symbol that has the right category but is not in the class.
        if (!allowed[kind] || !classes[kind].contains(c))
            return u"symbol %1 of an unchosen kind"_s.arg(c);
        present[kind] = true;
    }
    // Counts come from the draw and are not updated, so a password shorter than five symbols
    // can lose a kind to a later replacement (aa11 becomes A@11); from five symbols on the
    // strongest kind always has a symbol to spare.
    if (password.size() >= 5 && present != allowed)
        return u"a chosen kind is missing"_s;
    // An empty text means that no rule was broken.
    return {};
}

} // namespace

// The first test goes through the public calls with classes made from the options; the second sets
// the classes by hand and calls the two algorithms directly.
class TestProperties final : public QObject
{
    Q_OBJECT

private slots:
    void randomOptionSetsMatchTheModel();
    void handFilledClassesMatchTheModel();
};

void TestProperties::randomOptionSetsMatchTheModel()
{
    // Separate from the password sources, so the option sets stay the same however many draws a
    // password takes.
    CrtRandom dice(20100102);
    int refused = 0;
    int patterns = 0;
    for (int set = 0; set < 30000; ++set) {
        const Options options = randomOptions(dice);
        // The product wraps at 32 bits; as the factor is odd, different sets still get different
        // seeds.
        const quint32 seed = quint32(set) * 2654435761u;
        CrtRandom modelRandom(seed);
        Reference model(options, modelRandom);

        const Refusal refusal = checkOptions(options);
        QCOMPARE(refusal, expectedRefusal(options, model.classes));
        CrtRandom crt(seed);
        CountingRandom random(crt);
        const GenerationResult first = generatePassword(options, random);
        QCOMPARE(first.refusal, refusal);
        if (refusal != Refusal::None) {
            // A refusal must come before the first draw and leave the password empty.
            ++refused;
            QCOMPARE(first.password, QString());
            QCOMPARE(random.draws, 0);
            continue;
        }
        patterns += !options.pattern.isEmpty();

        QCOMPARE(first.password, model.generate());
        // Equal passwords alone could hide a surplus draw at the end, which would only show in the
        // next password.
        QCOMPARE(random.draws, model.draws);
        const QString broken = ruleBroken(options, model.classes, first.password);
        QVERIFY2(broken.isEmpty(),
                 qPrintable(u"set %1: %2 in %3"_s.arg(set).arg(broken, first.password)));

        // The bulk path: one generator, one source, one password after another.
        PasswordGenerator generator(options, random);
        // The source and the model both carry on from where the first password left them, so state
        // kept wrongly between passwords shows up here.
        for (int again = 0; again < 2; ++again) {
            QCOMPARE(generator.generate(), model.generate());
            QCOMPARE(random.draws, model.draws);
        }
    }
    // The sets cover refusals and patterns well.
    QVERIFY(refused > 3000);
    // Guards the dice: without enough patterns and refusals the loop above could pass while hardly
    // testing them. Refused sets with a pattern are not counted here.
    QVERIFY(patterns > 5000);
}

void TestProperties::handFilledClassesMatchTheModel()
{
    // The kind of a drawn symbol comes from its Unicode properties, not from its class:
    // titlecase and other letters count as upper-case, any decimal digit as a digit.
    const std::array<QString, 4> classes
        = {u"\u00dfx\u01c5"_s,           // ß (Ll), x, ǅ (Lt)
           u"\u00c4\u00aa"_s,            // Ä (Lu), ª (Lo)
           u"\u0663\uff17!"_s,           // Arabic-Indic three, fullwidth seven, !
           u"\u20ac \U0001F600`\t\\"_s}; // €, blank, a surrogate pair's halves, more ASCII
    CrtRandom dice(7);
    for (int set = 0; set < 3000; ++set) {
        Options options = randomOptions(dice);
        // Keeps the pool from being empty when no pattern is set, since checkOptions is not called
        // here and an empty pool would mean a division by zero.
        options.letters = true;
        options.exclusions.clear();
        const quint32 seed = quint32(set) + 1;
        CrtRandom modelRandom(seed);
        Reference model(options, modelRandom);
        // Replaces what the constructor worked out, and must happen before the first password. The
        // generator gets the same four classes below.
        model.classes = classes;
        CrtRandom crt(seed);
        PasswordGenerator generator(options, crt);
        GeneratorSteps::setClasses(
            generator, {classes[Lower], classes[Upper], classes[Digit], classes[Special]});
        if (options.pattern.isEmpty())
            QCOMPARE(GeneratorSteps::genPassByOptions(generator), model.byOptions());
        else
            QCOMPARE(GeneratorSteps::genPassByPattern(generator), model.byPattern());
        QCOMPARE(crt.rand(), modelRandom.rand()); // same number of draws
    }
}

QTEST_GUILESS_MAIN(TestProperties)
#include "tst_properties.moc"
