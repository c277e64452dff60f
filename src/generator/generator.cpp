// Zimbrel Passwords: option-driven and pattern-driven password generation.
//
// A seeded source (Repeat mode, --seed) gets every draw of the procedure in its order: the
// shuffles of the pool, one draw per symbol, and the guarantee step. The system's source gets
// only the draws that decide the password, with the same law:
//   The pool is a permutation drawn independently of the symbol draws, and a uniform position
//   in any fixed arrangement of the pool is a uniform symbol of it. So, whatever the
//   permutation, the drawn symbols are independent and uniform over the chosen symbols: the
//   pool's order changes neither which passwords come out nor how often. The guarantee step
//   reads only the password, its counts and the effective classes, and its pick is uniform
//   over a class. In a pattern, a uniform position of a fresh uniform shuffle of a class is a
//   uniform symbol of the class, independent of the other positions.
// Drawing each symbol straight from the unshuffled classes therefore keeps the law exactly.
#include "generator.h"

#include "generator/randomsource.h"
#include "generator/shuffle.h"
#include "generator/symbols.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace {

enum Kind : int { LowerKind, UpperKind, DigitKind, SpecialKind, KindCount };

// Room for the largest pool of the full classes; only hand-filled classes spill to the heap.
using SymbolBuffer = QVarLengthArray<char16_t, 128>;

Q_NEVER_INLINE Kind propertyKind(QChar c)
{
    if (c.isLetter())
        return c.category() == QChar::Letter_Lowercase ? LowerKind : UpperKind;
    if (c.isDigit())
        return DigitKind;
    return SpecialKind;
}

// The kinds of ASCII, looked up rather than tested: the draw loop meets the kinds in random
// order, and a branch per kind would be mispredicted at almost every symbol. In ASCII,
// QChar's letters are A-Z and a-z (only a-z in category Ll) and its digits are 0-9.
constexpr std::array<quint8, 128> asciiKinds = [] {
    std::array<quint8, 128> kinds{};
    for (char16_t c = 0; c < 128; ++c) {
        if (c >= u'a' && c <= u'z')
            kinds[c] = LowerKind;
        else if (c >= u'A' && c <= u'Z')
            kinds[c] = UpperKind;
        else if (c >= u'0' && c <= u'9')
            kinds[c] = DigitKind;
        else
            kinds[c] = SpecialKind;
    }
    return kinds;
}();

inline Kind kindOf(char16_t c)
{
    if (Q_LIKELY(c < asciiKinds.size()))
        return Kind(asciiKinds[c]);
    return propertyKind(QChar(c));
}

// The kind a pattern character asks for, by its exact value.
Kind patternKind(QChar c)
{
    switch (c.unicode()) {
    case u'@':
        return SpecialKind;
    case u'A':
        return UpperKind;
    case u'1':
        return DigitKind;
    default:
        return LowerKind;
    }
}

// The kinds option-driven generation draws from and puts in; lower and upper case count as
// two kinds only when both cases are chosen.
std::array<bool, KindCount> chosenKinds(const Options &options)
{
    const bool lower = options.letters && options.letterCase != LetterCase::Upper;
    const bool upper = options.letters && options.letterCase != LetterCase::Lower;
    return {lower, upper, options.digits, options.special};
}

const QString &fullClass(int kind)
{
    static const QString *const classes[]
        = {&lowerCaseSymbols, &upperCaseSymbols, &numericSymbols, &specialSymbols};
    return *classes[kind];
}

void shuffleInto(QStringView symbols, char16_t *out, RandomSource &random)
{
    Shuffle::Draws draws;
    Shuffle::draw(symbols.size(), draws, random);
    Shuffle::permute(reinterpret_cast<const char16_t *>(symbols.data()), symbols.size(),
                     draws.data(), out);
}

// The first position from start on, wrapping round, whose symbol passes; -1 if none.
template<typename Passes>
qsizetype findFrom(QStringView password, qsizetype start, Passes passes)
{
    const qsizetype n = password.size();
    qsizetype p = start;
    for (qsizetype k = 0; k < n; ++k) {
        if (passes(password[p]))
            return p;
        if (++p == n)
            p = 0;
    }
    return -1;
}

bool keepsSymbol(QStringView symbols, QStringView exclusions)
{
    return std::any_of(symbols.begin(), symbols.end(),
                       [exclusions](QChar c) { return !exclusions.contains(c); });
}

const Refusal noSymbolLeft[KindCount]
    = {Refusal::NoLowerCase, Refusal::NoUpperCase, Refusal::NoDigits, Refusal::NoSpecial};

} // namespace

Refusal checkOptions(const Options &options)
{
    if (!options.letters && !options.digits && !options.special)
        return Refusal::NoKind;

    std::array<bool, KindCount> needed{};
    if (options.pattern.isEmpty()) {
        needed = chosenKinds(options);
    } else {
        for (const QChar c : options.pattern)
            needed[patternKind(c)] = true;
    }
    for (int kind = 0; kind < KindCount; ++kind) {
        if (needed[kind] && !keepsSymbol(fullClass(kind), options.exclusions))
            return noSymbolLeft[kind];
    }
    return Refusal::None;
}

const char *refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::NoKind:
        return "Symbol pattern is empty!";
    case Refusal::NoLowerCase:
        return QT_TRANSLATE_NOOP("ZimbrelPass",
                                 "No lower-case letters are left after the exclusions.");
    case Refusal::NoUpperCase:
        return QT_TRANSLATE_NOOP("ZimbrelPass",
                                 "No upper-case letters are left after the exclusions.");
    case Refusal::NoDigits:
        return QT_TRANSLATE_NOOP("ZimbrelPass", "No digits are left after the exclusions.");
    case Refusal::NoSpecial:
        return QT_TRANSLATE_NOOP("ZimbrelPass",
                                 "No special symbols are left after the exclusions.");
    }
    return "";
}

QString refusalMessage(Refusal refusal)
{
    // The no-kind text is shown as it stands, never looked up in a catalogue.
    if (refusal == Refusal::NoKind)
        return QString::fromUtf8(refusalText(refusal));
    return QCoreApplication::translate("ZimbrelPass", refusalText(refusal));
}

QString removeSymbols(QString symbols, const QString &exclusions)
{
    for (const QChar c : exclusions)
        symbols.remove(c, Qt::CaseSensitive);
    return symbols;
}

QString shuffleSymbols(QString symbols, RandomSource &random)
{
    QString shuffled(symbols.size(), Qt::Uninitialized);
    shuffleInto(symbols, reinterpret_cast<char16_t *>(shuffled.data()), random);
    return shuffled;
}

QString pickSymbols(const QString &symbols, int count, RandomSource &random)
{
    QString picked;
    if (symbols.isEmpty())
        return picked;
    picked.reserve(count);
    QString left = symbols;
    for (int k = 0; k < count; ++k) {
        const qsizetype i = random.bounded(quint32(left.size()));
        picked.append(left.at(i));
        if (k + 1 == count)
            break; // the last pick: nothing to take away
        // Start over once the class is used up, so no symbol repeats before that.
        if (left.size() <= 1)
            left = symbols;
        else
            left.remove(i, 1);
    }
    return picked;
}

QString placeSymbol(QString password, const QString &symbol, const QString &strongest,
                    RandomSource &random)
{
    // The position is drawn even for an empty password, so later draws stay where they were.
    const qsizetype length = password.size();
    const qsizetype start = random.bounded(quint32(std::max(length, qsizetype(1))));
    if (length == 0 || symbol.isEmpty())
        return password;
    const qsizetype at = findFrom(password, start, [&](QChar c) { return strongest.contains(c); });
    if (at >= 0)
        password.replace(at, symbol.size(), symbol);
    return password;
}

quint32 keywordSum(const QString &text)
{
    quint32 sum = 0;
    for (const QChar c : text)
        sum += c.unicode();
    return sum;
}

quint32 repeatSeed(QDate date, const QString &keyword)
{
    return quint32(date.month()) + quint32(date.day()) + quint32(date.year()) + keywordSum(keyword);
}

PasswordGenerator::PasswordGenerator(const Options &options, RandomSource &random)
    : m_options(options)
    , m_random(random)
    , m_seeded(random.isSeeded())
    , m_chosen(chosenKinds(options))
    , m_chosenCount(int(std::count(m_chosen.begin(), m_chosen.end(), true)))
{
    // The options stay fixed for the generator's life, so the effective classes made here
    // serve every password.
    applyExclusions();
}

QString PasswordGenerator::generate()
{
    return m_options.pattern.isEmpty() ? genPassByOptions() : genPassByPattern();
}

const QString &PasswordGenerator::effectiveClass(int kind) const
{
    const QString *const classes[] = {&strLowerCase, &strUpperCase, &strNumeric, &strSpecial};
    return *classes[kind];
}

void PasswordGenerator::applyExclusions()
{
    const QString &exclusions = m_options.exclusions;
    strLowerCase = removeSymbols(lowerCaseSymbols, exclusions);
    strUpperCase = removeSymbols(upperCaseSymbols, exclusions);
    strNumeric = removeSymbols(numericSymbols, exclusions);
    strSpecial = removeSymbols(specialSymbols, exclusions);
    m_symbols.clear();
    for (int kind = 0; kind < KindCount; ++kind) {
        if (m_chosen[kind])
            m_symbols += effectiveClass(kind);
    }
}

QString PasswordGenerator::buildSymbolPool()
{
    // The classes in the pool's order; the upper-case letters draw first, although they come
    // after the lower-case ones.
    const qsizetype lowerSize = m_chosen[LowerKind] ? strLowerCase.size() : 0;
    qsizetype size = 0;
    for (int kind = 0; kind < KindCount; ++kind)
        size += m_chosen[kind] ? effectiveClass(kind).size() : 0;
    SymbolBuffer classes(size);
    char16_t *const start = classes.data();
    char16_t *next = start + lowerSize;
    if (m_chosen[UpperKind]) {
        shuffleInto(strUpperCase, next, m_random);
        next += strUpperCase.size();
    }
    if (m_chosen[LowerKind])
        shuffleInto(strLowerCase, start, m_random);
    for (const int kind : {DigitKind, SpecialKind}) {
        if (m_chosen[kind]) {
            shuffleInto(effectiveClass(kind), next, m_random);
            next += effectiveClass(kind).size();
        }
    }
    QString pool(classes.size(), Qt::Uninitialized);
    shuffleInto(QStringView(start, classes.size()), reinterpret_cast<char16_t *>(pool.data()),
                m_random);
    return pool;
}

QString PasswordGenerator::genPassByOptions()
{
    // Unseeded, the pool's order decides nothing (see the top of this file).
    QString shuffled;
    if (m_seeded)
        shuffled = buildSymbolPool();
    const QString &pool = m_seeded ? shuffled : m_symbols;
    const qsizetype poolSize = pool.size();
    if (poolSize == 0)
        return QString(); // refused beforehand: no symbol to draw

    const qsizetype length = std::max(m_options.length, 0);
    QString password(length, Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(password.data());
    const auto *const symbols = reinterpret_cast<const char16_t *>(pool.constData());
    std::array<int, KindCount> counts{};
    // The draws in runs, with one call to the source for each.
    constexpr qsizetype run = 64;
    std::array<quint32, run> bounds;
    std::fill_n(bounds.begin(), std::min(run, length), quint32(poolSize));
    std::array<quint32, run> draws;
    for (qsizetype done = 0; done < length; done += run) {
        const qsizetype count = std::min(run, length - done);
        m_random.boundedMany(bounds.data(), draws.data(), count);
        for (qsizetype k = 0; k < count; ++k) {
            const char16_t c = symbols[draws[k]];
            ++counts[kindOf(c)];
            out[done + k] = c;
        }
    }
    password = ensureSymbolKinds(std::move(password), counts[LowerKind], counts[UpperKind],
                                 counts[DigitKind], counts[SpecialKind]);
    if (m_seeded)
        return password;
    // A draw with every chosen kind in both-cases mode comes back unchanged.
    bool complete = m_options.letterCase == LetterCase::Both;
    for (int kind = 0; kind < KindCount; ++kind)
        complete = complete && (!m_chosen[kind] || counts[kind] > 0);
    return complete ? password : completeKinds(std::move(password));
}

QString PasswordGenerator::ensureSymbolKinds(QString password, int lowerCount, int upperCount,
                                             int digitCount, int specialCount)
{
    // Decided once from the counts of the draw; replacements change neither. It draws
    // nothing, so it is worked out only when a kind is put in.
    QString strongest;
    bool decided = false;
    const int counts[] = {lowerCount, upperCount, digitCount, specialCount};
    // With one case only, its letter is put in whatever the count.
    const bool oneCase = m_options.letterCase != LetterCase::Both;
    for (int kind = 0; kind < KindCount; ++kind) {
        const bool letter = kind == LowerKind || kind == UpperKind;
        if (!m_chosen[kind] || (counts[kind] > 0 && !(letter && oneCase)))
            continue;
        if (!decided) {
            strongest = strongestClass(lowerCount, upperCount, digitCount, specialCount);
            decided = true;
        }
        password = placeSymbol(std::move(password), pickSymbols(effectiveClass(kind), 1, m_random),
                               strongest, m_random);
    }
    return password;
}

QString PasswordGenerator::strongestClass(int lowerCount, int upperCount, int digitCount,
                                          int specialCount) const
{
    const int most = std::max({lowerCount, upperCount, digitCount, specialCount});
    if (lowerCount == most)
        return strLowerCase;
    if (upperCount == most)
        return strUpperCase;
    if (digitCount == most)
        return strNumeric;
    return strSpecial;
}

// The guarantee step replaces symbols of one class only, so when there are just as many
// symbols as kinds it can wipe out that class or run out of it. Where the password is long
// enough to hold every chosen kind, each kind still missing replaces a symbol of a kind that
// occurs twice or more, which leaves that kind in. With at least as many symbols as kinds
// such a symbol always exists, so this needs no second draw; wherever the guarantee step
// already gave every kind, it draws nothing and the password is the procedure's.
QString PasswordGenerator::completeKinds(QString password)
{
    if (password.size() < m_chosenCount)
        return password;
    std::array<int, KindCount> counts{};
    for (const QChar c : std::as_const(password))
        ++counts[kindOf(c.unicode())];
    for (int kind = 0; kind < KindCount; ++kind) {
        if (!m_chosen[kind] || counts[kind] > 0)
            continue;
        const QString symbol = pickSymbols(effectiveClass(kind), 1, m_random);
        const qsizetype start = m_random.bounded(quint32(password.size()));
        const qsizetype at
            = findFrom(password, start, [&](QChar c) { return counts[kindOf(c.unicode())] > 1; });
        if (at < 0 || symbol.isEmpty())
            continue; // cannot happen: the length is at least the number of kinds
        --counts[kindOf(password[at].unicode())];
        ++counts[kind];
        password.replace(at, symbol.size(), symbol);
    }
    return password;
}

QString PasswordGenerator::genPassByPattern()
{
    const QString &pattern = m_options.pattern;
    QString password(pattern.size(), Qt::Uninitialized);
    QChar *const out = password.data();
    qsizetype length = 0;
    // One position per UTF-16 code unit: each half of a surrogate pair selects a lower-case letter.
    for (const QChar c : pattern) {
        const QString &symbols = effectiveClass(patternKind(c));
        if (symbols.isEmpty())
            continue; // refused beforehand: no symbol to give
        // Unseeded, the shuffle decides nothing (see the top of this file).
        const QString from = m_seeded ? shuffleSymbols(symbols, m_random) : symbols;
        out[length++] = from.at(m_random.bounded(quint32(from.size())));
    }
    password.truncate(length);
    return password;
}

GenerationResult generatePassword(const Options &options, RandomSource &random)
{
    GenerationResult result;
    result.refusal = checkOptions(options);
    if (result.refusal == Refusal::None)
        result.password = PasswordGenerator(options, random).generate();
    return result;
}
