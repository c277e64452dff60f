// Zimbrel Passwords: option-driven and pattern-driven password generation.
// Generation works on stack buffers and the password's own storage, so a bulk run allocates
// little more than the passwords it returns.
#include "generator.h"

#include "generator/randomsource.h"
#include "generator/symbols.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

enum Kind : int { LowerKind, UpperKind, DigitKind, SpecialKind };

// Room for the largest pool of the full classes; only hand-filled classes spill to the heap.
using SymbolBuffer = QVarLengthArray<char16_t, 128>;

Kind propertyKind(QChar c)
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

Kind kindOf(char16_t c)
{
    return c < asciiKinds.size() ? Kind(asciiKinds[c]) : propertyKind(QChar(c));
}

quint32 drawBelow(qsizetype n, RandomSource &random)
{
    return random.bounded(quint32(n));
}

// A shuffle works on the positions of the symbols, one byte each, rather than on the symbols:
// the moves below then shift half as many bytes. Longer strings, which only hand-made classes
// give, take the same steps on the symbols themselves.
constexpr qsizetype maxBytePositions = 256;
constexpr qsizetype blockBytes = 16;

// Room for n positions plus what removeAt() may touch past them.
constexpr qsizetype shuffleRoom(qsizetype n)
{
    return 2 * n + blockBytes;
}

constexpr std::array<quint8, shuffleRoom(maxBytePositions)> identityPositions = [] {
    std::array<quint8, shuffleRoom(maxBytePositions)> positions{};
    for (std::size_t k = 0; k < positions.size(); ++k)
        positions[k] = quint8(k);
    return positions;
}();

// The bounds of a shuffle of n symbols, n, n - 1, ..., 1, are the last n of these.
constexpr std::array<quint32, maxBytePositions> descendingBounds = [] {
    std::array<quint32, maxBytePositions> bounds{};
    for (std::size_t k = 0; k < bounds.size(); ++k)
        bounds[k] = quint32(bounds.size() - k);
    return bounds;
}();

// The draws of a shuffle of n symbols, all at once.
using ShuffleDraws = QVarLengthArray<quint32, maxBytePositions>;
void drawShuffle(qsizetype n, ShuffleDraws &draws, RandomSource &random)
{
    draws.resize(n);
    if (n <= maxBytePositions) {
        random.boundedMany(descendingBounds.data() + maxBytePositions - n, draws.data(), n);
        return;
    }
    QVarLengthArray<quint32, 1> bounds(n);
    for (qsizetype k = 0; k < n; ++k)
        bounds[k] = quint32(n - k);
    random.boundedMany(bounds.data(), draws.data(), n);
}

// Removes rest[i] from rest[0, n) and keeps the order of the others. A call to memmove per
// draw costs more than the draw itself, and so does a loop whose length depends on i, which
// the processor cannot predict. So the tail moves down in blocks, as many as the longest
// tail (i = 0) needs; past n this moves spare elements, which the buffer holds.
template<typename T>
inline void removeAt(T *rest, qsizetype i, qsizetype n)
{
    constexpr qsizetype blockSize = blockBytes / qsizetype(sizeof(T));
    T *p = rest + i;
    for (qsizetype left = n - 1; left > 0; left -= blockSize, p += blockSize) {
        T block[blockSize];
        std::memcpy(block, p + 1, sizeof block);
        std::memcpy(p, block, sizeof block);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Up to 128 symbols, the ones left can be bits of two words, and the r-th one left the r-th
// set bit, which PDEP finds in one step: 1 << r deposited onto the word. Nothing then moves,
// whereas each removeAt() makes the next step's loads wait for its overlapping stores. The
// baseline x86-64 lacks BMI2, so only this function is built for it, and chosen at run time;
// elsewhere removeAt() stays, as a select without PDEP measured slower than it.
constexpr qsizetype maxBitPositions = 128;

constexpr quint64 lowBits(qsizetype n)
{
    return n <= 0 ? 0 : n >= 64 ? ~quint64(0) : (quint64(1) << n) - 1;
}

__attribute__((target("bmi2"))) void shuffleBits(const char16_t *from, qsizetype size,
                                                 const quint32 *draws, char16_t *out)
{
    quint64 low = lowBits(size);
    quint64 high = lowBits(size - 64);
    // Counted rather than a popcount of low, which would lengthen the chain from step to step.
    quint32 inLow = quint32(std::min(size, qsizetype(64)));
    for (qsizetype k = 0; k < size; ++k) {
        const bool up = draws[k] >= inLow;
        const quint64 bit = _pdep_u64(quint64(1) << (draws[k] - (up ? inLow : 0)), up ? high : low);
        out[k] = from[__builtin_ctzll(bit) + (up ? 64 : 0)];
        // Without branches: above 64 symbols, which word is hit is a coin toss.
        low &= ~(up ? 0 : bit);
        high &= ~(up ? bit : 0);
        inLow -= up ? 0 : 1;
    }
}

// Zen 1 and 2 run PDEP as microcode, tens to hundreds of cycles, so they keep removeAt().
bool selectsBits()
{
    static const bool fast = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("bmi2") && !__builtin_cpu_is("znver1")
               && !__builtin_cpu_is("znver2");
    }();
    return fast;
}
#endif

// Writes a random permutation of symbols to out: each draw takes one of the symbols left,
// which keep their order, so the draws mean the same as with QString::remove.
void shuffleInto(QStringView symbols, char16_t *out, RandomSource &random)
{
    const qsizetype size = symbols.size();
    const char16_t *const from = symbols.utf16();
    ShuffleDraws draws;
    drawShuffle(size, draws, random);
#if defined(__x86_64__) && defined(__GNUC__)
    if (size <= maxBitPositions && selectsBits()) {
        shuffleBits(from, size, draws.data(), out);
        return;
    }
#endif
    if (size <= maxBytePositions) {
        std::array<quint8, shuffleRoom(maxBytePositions)> rest;
        std::memcpy(rest.data(), identityPositions.data(), std::size_t(shuffleRoom(size)));
        for (qsizetype k = 0; k < size; ++k) {
            const quint32 i = draws[k];
            out[k] = from[rest[i]];
            removeAt(rest.data(), i, size - k);
        }
        return;
    }
    QVarLengthArray<char16_t, 1> rest(shuffleRoom(size));
    std::copy(from, from + size, rest.data());
    std::fill(rest.data() + size, rest.data() + rest.size(), u'\0');
    for (qsizetype k = 0; k < size; ++k) {
        const quint32 i = draws[k];
        out[k] = rest[i];
        removeAt(rest.data(), i, size - k);
    }
}

// The symbol at a random position of a fresh shuffle of symbols: the same draws as
// shuffleInto followed by a draw of a position, but only the one symbol is worked out.
// A shuffle step that removes index i shifts every later index up by one, so walking the
// removals backwards turns the drawn position into an index of symbols itself.
QChar pickFromShuffle(QStringView symbols, RandomSource &random)
{
    const qsizetype size = symbols.size();
    ShuffleDraws removed;
    drawShuffle(size, removed, random);
    const qsizetype position = drawBelow(size, random);
    quint32 index = removed[position];
    for (qsizetype k = position - 1; k >= 0; --k)
        index += index >= removed[k] ? 1 : 0;
    return symbols[index];
}

// The first position from start on, wrapping round, that holds a symbol of strongest; -1 if none.
qsizetype placePosition(QStringView password, QStringView strongest, qsizetype start)
{
    const qsizetype n = password.size();
    qsizetype p = start;
    for (qsizetype k = 0; k < n; ++k) {
        if (strongest.contains(password[p]))
            return p;
        if (++p == n)
            p = 0;
    }
    return -1;
}

void placeInto(QString &password, QStringView symbol, QStringView strongest, RandomSource &random)
{
    // The position is drawn even for an empty password, so later draws stay where they were.
    const qsizetype length = password.size();
    const qsizetype start = drawBelow(std::max(length, qsizetype(1)), random);
    if (length == 0 || symbol.isEmpty())
        return;
    const qsizetype at = placePosition(password, strongest, start);
    if (at >= 0)
        password.replace(at, symbol.size(), symbol.data(), symbol.size());
}

bool keepsSymbol(QStringView symbols, QStringView exclusions)
{
    return std::any_of(symbols.begin(), symbols.end(),
                       [exclusions](QChar c) { return !exclusions.contains(c); });
}

// The pool of buildSymbolPool(), into a buffer.
void fillSymbolPool(const PasswordGenerator &generator, SymbolBuffer &pool, RandomSource &random)
{
    const Options &options = generator.options();
    QStringView lower;
    QStringView upper;
    if (options.letters) {
        switch (options.letterCase) {
        case LetterCase::Both:
            lower = generator.strLowerCase;
            upper = generator.strUpperCase;
            break;
        case LetterCase::Lower:
            lower = generator.strLowerCase;
            break;
        case LetterCase::Upper:
            upper = generator.strUpperCase;
            break;
        }
    }
    const QStringView digits = options.digits ? QStringView(generator.strNumeric) : QStringView();
    const QStringView special = options.special ? QStringView(generator.strSpecial) : QStringView();

    SymbolBuffer classes(lower.size() + upper.size() + digits.size() + special.size());
    char16_t *next = classes.data();
    // The upper-case letters draw first, although they come after the lower-case ones.
    shuffleInto(upper, next + lower.size(), random);
    shuffleInto(lower, next, random);
    next += lower.size() + upper.size();
    shuffleInto(digits, next, random);
    next += digits.size();
    shuffleInto(special, next, random);

    pool.resize(classes.size());
    shuffleInto(QStringView(classes.data(), classes.size()), pool.data(), random);
}

} // namespace

Refusal checkOptions(const Options &options)
{
    if (!options.letters && !options.digits && !options.special)
        return Refusal::NoKind;

    bool needLower = false;
    bool needUpper = false;
    bool needDigits = false;
    bool needSpecial = false;
    if (options.pattern.isEmpty()) {
        needLower = options.letters && options.letterCase != LetterCase::Upper;
        needUpper = options.letters && options.letterCase != LetterCase::Lower;
        needDigits = options.digits;
        needSpecial = options.special;
    } else {
        for (const QChar c : options.pattern) {
            switch (c.unicode()) {
            case u'@':
                needSpecial = true;
                break;
            case u'A':
                needUpper = true;
                break;
            case u'1':
                needDigits = true;
                break;
            default:
                needLower = true;
                break;
            }
        }
    }

    const QString &exclusions = options.exclusions;
    if (needLower && !keepsSymbol(lowerCaseSymbols, exclusions))
        return Refusal::NoLowerCase;
    if (needUpper && !keepsSymbol(upperCaseSymbols, exclusions))
        return Refusal::NoUpperCase;
    if (needDigits && !keepsSymbol(numericSymbols, exclusions))
        return Refusal::NoDigits;
    if (needSpecial && !keepsSymbol(specialSymbols, exclusions))
        return Refusal::NoSpecial;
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
        const qsizetype i = drawBelow(left.size(), random);
        picked.append(left.at(i));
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
    placeInto(password, symbol, strongest, random);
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
{
    applyExclusions();
    m_effectiveClasses = {strLowerCase, strUpperCase, strNumeric, strSpecial};
}

QString PasswordGenerator::generate()
{
    // The options are fixed for the generator's life, so the classes applyExclusions() made in
    // the constructor are still the right ones; sharing them back allocates nothing.
    QString *const classes[] = {&strLowerCase, &strUpperCase, &strNumeric, &strSpecial};
    for (std::size_t k = 0; k < m_effectiveClasses.size(); ++k) {
        if (!classes[k]->isSharedWith(m_effectiveClasses[k]))
            *classes[k] = m_effectiveClasses[k];
    }
    return m_options.pattern.isEmpty() ? genPassByOptions() : genPassByPattern();
}

void PasswordGenerator::applyExclusions()
{
    const QString &exclusions = m_options.exclusions;
    strLowerCase = removeSymbols(lowerCaseSymbols, exclusions);
    strUpperCase = removeSymbols(upperCaseSymbols, exclusions);
    strNumeric = removeSymbols(numericSymbols, exclusions);
    strSpecial = removeSymbols(specialSymbols, exclusions);
}

QString PasswordGenerator::buildSymbolPool()
{
    SymbolBuffer pool;
    fillSymbolPool(*this, pool, m_random);
    return QString(reinterpret_cast<const QChar *>(pool.data()), pool.size());
}

QString PasswordGenerator::genPassByOptions()
{
    SymbolBuffer pool;
    fillSymbolPool(*this, pool, m_random);
    const qsizetype poolSize = pool.size();
    if (poolSize == 0)
        return QString(); // refused beforehand: no symbol to draw

    const qsizetype length = std::max(m_options.length, 0);
    QString password(length, Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(password.data());
    std::array<int, 4> counts{};
    // The draws in runs, with one call to the source for each.
    constexpr qsizetype run = 64;
    std::array<quint32, run> bounds;
    bounds.fill(quint32(poolSize));
    std::array<quint32, run> draws;
    for (qsizetype done = 0; done < length; done += run) {
        const qsizetype count = std::min(run, length - done);
        m_random.boundedMany(bounds.data(), draws.data(), count);
        for (qsizetype k = 0; k < count; ++k) {
            const char16_t c = pool[draws[k]];
            ++counts[kindOf(c)];
            out[done + k] = c;
        }
    }
    return ensureSymbolKinds(std::move(password), counts[LowerKind], counts[UpperKind],
                             counts[DigitKind], counts[SpecialKind]);
}

QString PasswordGenerator::ensureSymbolKinds(QString password, int lowerCount, int upperCount,
                                             int digitCount, int specialCount)
{
    // Decided once from the counts of the draw; replacements change neither.
    const QString strongest = strongestClass(lowerCount, upperCount, digitCount, specialCount);
    const auto ensure = [&](const QString &symbols) {
        // pickSymbols(symbols, 1) then placeSymbol(): the same two draws, without a
        // one-symbol string on the heap.
        QChar pick;
        QStringView symbol;
        if (!symbols.isEmpty()) {
            pick = symbols.at(drawBelow(symbols.size(), m_random));
            symbol = QStringView(&pick, 1);
        }
        placeInto(password, symbol, strongest, m_random);
    };

    if (m_options.letters) {
        switch (m_options.letterCase) {
        case LetterCase::Both:
            if (lowerCount == 0)
                ensure(strLowerCase);
            if (upperCount == 0)
                ensure(strUpperCase);
            break;
        case LetterCase::Lower:
            ensure(strLowerCase);
            break;
        case LetterCase::Upper:
            ensure(strUpperCase);
            break;
        }
    }
    if (digitCount == 0 && m_options.digits)
        ensure(strNumeric);
    if (specialCount == 0 && m_options.special)
        ensure(strSpecial);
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

QString PasswordGenerator::genPassByPattern()
{
    const QString &pattern = m_options.pattern;
    QString password(pattern.size(), Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(password.data());
    qsizetype length = 0;
    // One position per UTF-16 code unit: each half of a surrogate pair selects a lower-case letter.
    for (const QChar c : pattern) {
        const QString *symbols = &strLowerCase;
        switch (c.unicode()) {
        case u'@':
            symbols = &strSpecial;
            break;
        case u'A':
            symbols = &strUpperCase;
            break;
        case u'1':
            symbols = &strNumeric;
            break;
        default:
            break;
        }
        if (symbols->isEmpty())
            continue; // refused beforehand: no symbol to give
        out[length++] = pickFromShuffle(*symbols, m_random).unicode();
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
