// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: option-driven and pattern-driven password generation.
//
// A seeded source (Repeat mode, --seed) gets every draw of the procedure in its order: the
// shuffles of the pool, one draw per symbol, and the guarantee step, so a seed keeps its
// password forever.
//
// The system's source (Random mode) makes a password uniform over every password of the length
// that the options allow and that holds every chosen kind, wherever the length is at least the
// number of chosen kinds:
//   Each attempt draws every symbol independently and uniformly from the union of the chosen
//   effective classes, so every password of the length over the union is equally likely. An
//   attempt that misses a chosen kind is thrown away whole and the next one is independent of
//   it. What comes out is therefore the law of one attempt conditioned on holding every kind:
//   equal probabilities over the complete passwords, and nothing else. Below that length no
//   password can be complete, and the single attempt is uniform over all of them.
// The expected number of attempts is 1 / P(complete); the worst settings (classes of one
// symbol at a length of just the number of kinds) need about 1,400 attempts of four symbols.
// In a pattern, each position is a uniform symbol of its class, independent of the others: a
// uniform position of a fresh uniform shuffle of a class is a uniform symbol of it, so the
// shuffle is left out.
#include "generator.h"

#include "generator/generator_p.h"
#include "generator/randomsource.h"
#include "generator/shuffle.h"
#include "generator/symbols.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

using namespace GeneratorRules;

namespace {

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

const Refusal noSymbolLeft[KindCount]
    = {Refusal::NoLowerCase, Refusal::NoUpperCase, Refusal::NoDigits, Refusal::NoSpecial};

} // namespace

Kind GeneratorRules::patternKind(QChar c)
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

std::array<bool, KindCount> GeneratorRules::chosenKinds(const Options &options)
{
    const bool lower = options.letters && options.letterCase != LetterCase::Upper;
    const bool upper = options.letters && options.letterCase != LetterCase::Lower;
    return {lower, upper, options.digits, options.special};
}

const QString &GeneratorRules::classOf(const EffectiveClasses &classes, int kind)
{
    const QString *const members[]
        = {&classes.lowerCase, &classes.upperCase, &classes.numeric, &classes.special};
    return *members[kind];
}

EffectiveClasses effectiveClasses(const Options &options)
{
    const QString &exclusions = options.exclusions;
    return {removeSymbols(lowerCaseSymbols, exclusions),
            removeSymbols(upperCaseSymbols, exclusions), removeSymbols(numericSymbols, exclusions),
            removeSymbols(specialSymbols, exclusions)};
}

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
    const EffectiveClasses classes = effectiveClasses(options);
    for (int kind = 0; kind < KindCount; ++kind) {
        if (needed[kind] && classOf(classes, kind).isEmpty())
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
    , m_classes(effectiveClasses(options))
    , m_chosen(chosenKinds(options))
    , m_chosenCount(int(std::count(m_chosen.begin(), m_chosen.end(), true)))
{
    // The options stay fixed for the generator's life, so the classes made here serve every
    // password.
    for (int kind = 0; kind < KindCount; ++kind) {
        if (m_chosen[kind])
            m_symbols += effectiveClass(kind);
    }
}

QString PasswordGenerator::generate()
{
    QString password;
    generate(password);
    return password;
}

void PasswordGenerator::generate(QString &password)
{
    if (m_options.pattern.isEmpty())
        makeByOptions(password);
    else
        makeByPattern(password);
}

const QString &PasswordGenerator::effectiveClass(int kind) const
{
    return classOf(m_classes, kind);
}

QString PasswordGenerator::buildSymbolPool()
{
    // The classes in the pool's order; the upper-case letters draw first, although they come
    // after the lower-case ones.
    const QString &strLowerCase = m_classes.lowerCase;
    const QString &strUpperCase = m_classes.upperCase;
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

namespace {

// length symbols, each a uniform index into pool. The whole password is one run of draws, so
// a source that serves several draws per word wastes no part of one between runs.
// Returns how many symbols of each kind were drawn.
std::array<int, KindCount> drawSymbols(QStringView pool, char16_t *out, qsizetype length,
                                       RandomSource &random)
{
    const auto *const symbols = reinterpret_cast<const char16_t *>(pool.data());
    std::array<int, KindCount> counts{};
    static_assert(maxLength <= 1024);
    constexpr qsizetype run = 1024;
    std::array<quint32, run> draws;
    for (qsizetype done = 0; done < length; done += run) {
        const qsizetype count = std::min(run, length - done);
        random.boundedRun(quint32(pool.size()), draws.data(), count);
        // Counted in four 16-bit fields of a register: a count in memory would make each
        // symbol wait for the store of the one before whenever two kinds in a row are the same.
        quint64 packed = 0;
        for (qsizetype k = 0; k < count; ++k) {
            const char16_t c = symbols[draws[k]];
            packed += quint64(1) << (16 * kindOf(c));
            out[done + k] = c;
        }
        for (int kind = 0; kind < KindCount; ++kind)
            counts[kind] += int((packed >> (16 * kind)) & 0xFFFF);
    }
    return counts;
}

} // namespace

QString PasswordGenerator::genPassByOptions()
{
    QString password;
    makeByOptions(password);
    return password;
}

void PasswordGenerator::makeByOptions(QString &password)
{
    const qsizetype length = m_symbols.isEmpty() ? 0 : std::max(m_options.length, 0);
    password.resize(length); // keeps the buffer of the password before, when it can
    if (length == 0)
        return; // refused beforehand: no symbol to draw
    char16_t *const out = reinterpret_cast<char16_t *>(password.data());
    if (!m_seeded) {
        // Uniform over the complete passwords (see the top of this file).
        // A chosen class left empty is refused beforehand; it must never make this loop endless.
        bool completable = length >= m_chosenCount;
        for (int kind = 0; kind < KindCount; ++kind)
            completable = completable && (!m_chosen[kind] || !effectiveClass(kind).isEmpty());
        for (;;) {
            const auto counts = drawSymbols(m_symbols, out, length, m_random);
            bool complete = true;
            for (int kind = 0; kind < KindCount; ++kind)
                complete = complete && (!m_chosen[kind] || counts[kind] > 0);
            if (complete || !completable)
                return;
        }
    }
    const QString pool = buildSymbolPool();
    const auto counts = drawSymbols(pool, out, length, m_random);
    password = ensureSymbolKinds(std::move(password), counts[LowerKind], counts[UpperKind],
                                 counts[DigitKind], counts[SpecialKind]);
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
        return m_classes.lowerCase;
    if (upperCount == most)
        return m_classes.upperCase;
    if (digitCount == most)
        return m_classes.numeric;
    return m_classes.special;
}

QString PasswordGenerator::genPassByPattern()
{
    QString password;
    makeByPattern(password);
    return password;
}

void PasswordGenerator::makeByPattern(QString &password)
{
    const QString &pattern = m_options.pattern;
    password.resize(pattern.size());
    QChar *const out = password.data();
    qsizetype length = 0;
    // One position per UTF-16 code unit: each half of a surrogate pair selects a lower-case letter.
    if (m_seeded) {
        for (const QChar c : pattern) {
            const QString &symbols = effectiveClass(patternKind(c));
            if (symbols.isEmpty())
                continue; // refused beforehand: no symbol to give
            const QString from = shuffleSymbols(symbols, m_random);
            out[length++] = from.at(m_random.bounded(quint32(from.size())));
        }
        password.truncate(length);
        return;
    }
    // Unseeded, the shuffle decides nothing (see the top of this file), and the positions are
    // drawn in runs, one call each.
    constexpr qsizetype run = 64;
    std::array<quint32, run> bounds;
    std::array<quint32, run> draws;
    std::array<const QChar *, run> from;
    qsizetype pending = 0;
    const auto drawPending = [&] {
        m_random.boundedMany(bounds.data(), draws.data(), pending);
        for (qsizetype k = 0; k < pending; ++k)
            out[length++] = from[k][draws[k]];
        pending = 0;
    };
    for (const QChar c : pattern) {
        const QString &symbols = effectiveClass(patternKind(c));
        if (symbols.isEmpty())
            continue; // refused beforehand: no symbol to give
        bounds[pending] = quint32(symbols.size());
        from[pending] = symbols.constData();
        if (++pending == run)
            drawPending();
    }
    drawPending();
    password.truncate(length);
}

GenerationResult generatePassword(const Options &options, RandomSource &random)
{
    GenerationResult result;
    result.refusal = generatePassword(options, random, 1, [&](const QString &password) {
        result.password = password;
        return true;
    });
    return result;
}

Refusal generatePassword(const Options &options, RandomSource &random, quint32 count,
                         const PasswordSink &take, const PasswordStart &start)
{
    const Refusal refusal = checkOptions(options);
    if (refusal != Refusal::None)
        return refusal;
    PasswordGenerator generator(options, random);
    QString password;
    for (quint32 i = 0; i < count; ++i) {
        if (start)
            start(i);
        generator.generate(password);
        if (!take(password))
            break;
    }
    return Refusal::None;
}
