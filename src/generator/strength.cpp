// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the strength figures. Counts of passwords reach 90^999, about 2^6485, and
// inclusion-exclusion subtracts nearly equal terms, so they are counted in big integers.
#include "strength.h"

#include "generator/generator.h"
#include "generator/generator_p.h"
#include "generator/randomsource.h"

#include <QHash>

#include <array>
#include <cmath>
#include <vector>

using namespace GeneratorRules;

namespace {

// A natural number in base 2^32, least significant limb first, without leading zero limbs.
class Natural
{
public:
    explicit Natural(quint32 value = 0)
    {
        if (value != 0)
            m_limbs.push_back(value);
    }

    static Natural power(quint32 base, int exponent)
    {
        Natural result(1);
        for (int k = 0; k < exponent; ++k)
            result.multiply(base);
        return result;
    }

    void multiply(quint32 factor)
    {
        quint64 carry = 0;
        for (quint32 &limb : m_limbs) {
            const quint64 product = quint64(limb) * factor + carry;
            limb = quint32(product);
            carry = product >> 32;
        }
        if (carry != 0)
            m_limbs.push_back(quint32(carry));
        trim();
    }

    void add(const Natural &other)
    {
        if (m_limbs.size() < other.m_limbs.size())
            m_limbs.resize(other.m_limbs.size(), 0);
        quint64 carry = 0;
        for (std::size_t k = 0; k < m_limbs.size(); ++k) {
            const quint64 sum
                = quint64(m_limbs[k]) + (k < other.m_limbs.size() ? other.m_limbs[k] : 0) + carry;
            m_limbs[k] = quint32(sum);
            carry = sum >> 32;
        }
        if (carry != 0)
            m_limbs.push_back(quint32(carry));
    }

    // other must not be larger.
    void subtract(const Natural &other)
    {
        qint64 borrow = 0;
        for (std::size_t k = 0; k < m_limbs.size(); ++k) {
            qint64 difference = qint64(m_limbs[k])
                                - (k < other.m_limbs.size() ? qint64(other.m_limbs[k]) : 0)
                                - borrow;
            borrow = difference < 0 ? 1 : 0;
            if (difference < 0)
                difference += qint64(1) << 32;
            m_limbs[k] = quint32(difference);
        }
        Q_ASSERT(borrow == 0);
        trim();
    }

    // log2 of the number, from its top 64 bits: exact to far better than 0.001 bit.
    double log2() const
    {
        if (m_limbs.empty())
            return -INFINITY;
        const std::size_t n = m_limbs.size();
        double top = m_limbs[n - 1];
        if (n >= 2)
            top = top * 4294967296.0 + m_limbs[n - 2];
        if (n >= 3)
            top = top * 4294967296.0 + m_limbs[n - 3];
        const std::size_t dropped = n >= 3 ? n - 3 : 0;
        return std::log2(top) + 32.0 * double(dropped);
    }

private:
    void trim()
    {
        while (!m_limbs.empty() && m_limbs.back() == 0)
            m_limbs.pop_back();
    }

    std::vector<quint32> m_limbs;
};

// The sizes of the classes an option-driven password holds, as the generator chooses them.
std::vector<quint32> chosenSizes(const Options &options)
{
    const EffectiveClasses classes = effectiveClasses(options);
    const std::array<bool, KindCount> chosen = chosenKinds(options);
    std::vector<quint32> sizes;
    for (int kind = 0; kind < KindCount; ++kind) {
        if (chosen[kind])
            sizes.push_back(quint32(classOf(classes, kind).size()));
    }
    return sizes;
}

// log2 of the size of each kind's class.
std::array<double, KindCount> classBits(const Options &options)
{
    const EffectiveClasses classes = effectiveClasses(options);
    std::array<double, KindCount> bits{};
    for (int kind = 0; kind < KindCount; ++kind)
        bits[kind] = std::log2(double(classOf(classes, kind).size()));
    return bits;
}

double patternBits(const Options &options)
{
    // log2 of each class size once; a pattern may have 32,767 positions.
    const std::array<double, KindCount> bits = classBits(options);
    std::array<int, KindCount> counts{};
    for (const QChar c : options.pattern)
        ++counts[patternKind(c)];
    double sum = 0;
    for (int kind = 0; kind < KindCount; ++kind)
        sum += counts[kind] == 0 ? 0 : counts[kind] * bits[kind];
    return sum;
}

// A stretch of a pattern: positions of two or more symbols, then positions of one symbol.
struct PatternPiece
{
    QString varying;
    QString fixed;
    double bits = 0; // of the varying positions
};

// The pattern in pieces; a piece also ends where the pattern's start first reaches cut bits.
struct PatternPieces
{
    std::vector<PatternPiece> pieces;
    std::size_t beforeCut = 0; // the pieces up to the cut, all of them if the cut is never reached
    double bits = 0;           // of the whole pattern
};

PatternPieces patternPieces(const Options &options, double cut)
{
    const std::array<double, KindCount> bits = classBits(options);
    PatternPieces made;
    std::vector<PatternPiece> &pieces = made.pieces;
    pieces.emplace_back();
    bool ended = false; // the piece, at the cut
    for (const QChar c : options.pattern) {
        const double positionBits = bits[patternKind(c)];
        if (positionBits == 0) {
            pieces.back().fixed += c;
            continue;
        }
        if (!pieces.back().fixed.isEmpty() || ended)
            pieces.emplace_back();
        ended = made.bits < cut && made.bits + positionBits >= cut;
        if (ended)
            made.beforeCut = pieces.size();
        made.bits += positionBits;
        pieces.back().varying += c;
        pieces.back().bits += positionBits;
    }
    if (made.bits < cut)
        made.beforeCut = pieces.size();
    return made;
}

// Entropy of the password of a seed drawn evenly from seeds, from how many seeds each
// password has.
double entropyOverSeeds(const QHash<QString, int> &passwords, double seeds)
{
    double bits = std::log2(seeds);
    for (const int count : passwords)
        bits -= count * std::log2(double(count)) / seeds;
    return bits;
}

// The passwords of the seeds, each told by the varying positions of the first count pieces.
// The fixed positions give every seed the same symbols, and they make the same draws whatever
// the generator's state, so they move it on by one affine map: it is found from where they
// take the states 0 and 1, and a long run costs one step per seed rather than its draws.
QHash<QString, int> piecewisePasswords(const Options &options,
                                       const std::vector<PatternPiece> &pieces, std::size_t count,
                                       quint32 base, const std::vector<quint32> &sums)
{
    struct Made
    {
        Options options;
        quint32 factor = 1;
        quint32 offset = 0;
    };
    std::vector<Made> made;
    for (std::size_t k = 0; k < count; ++k) {
        Made piece{options};
        piece.options.pattern = pieces[k].varying;
        if (!pieces[k].fixed.isEmpty()) {
            Options fixed = options;
            fixed.pattern = pieces[k].fixed;
            CrtRandom probe;
            PasswordGenerator generator(fixed, probe);
            probe.srand(0);
            generator.generate();
            piece.offset = probe.state();
            probe.srand(1);
            generator.generate();
            piece.factor = probe.state() - piece.offset;
        }
        made.push_back(std::move(piece));
    }
    CrtRandom random;
    std::vector<PasswordGenerator> generators;
    generators.reserve(made.size());
    for (const Made &piece : made)
        generators.emplace_back(piece.options, random);
    QHash<QString, int> passwords;
    passwords.reserve(qsizetype(sums.size()));
    QString password;
    for (const quint32 sum : sums) {
        random.srand(base + sum);
        password.clear();
        for (std::size_t k = 0; k < made.size(); ++k) {
            if (!made[k].options.pattern.isEmpty())
                password += generators[k].generate();
            random.srand(made[k].factor * random.state() + made[k].offset);
        }
        ++passwords[password];
    }
    return passwords;
}

// The keyword sums reachable with 0 to repeatKeywordLength characters from ' ' to '~'.
std::vector<quint32> keywordSums()
{
    std::vector<quint32> sums{0};
    for (quint32 sum = u' '; sum <= quint32(repeatKeywordLength) * u'~'; ++sum)
        sums.push_back(sum);
    return sums;
}

} // namespace

double randomModeBits(const Options &options)
{
    if (!options.pattern.isEmpty())
        return patternBits(options);
    const std::vector<quint32> sizes = chosenSizes(options);
    const int length = std::max(options.length, 0);
    quint32 all = 0;
    for (const quint32 size : sizes)
        all += size;
    if (length < int(sizes.size()))
        return length * std::log2(double(all));
    // Passwords missing the kinds of a set S: (all - sizes in S)^length, added for even |S| and
    // taken away for odd |S|.
    Natural added;
    Natural takenAway;
    for (quint32 set = 0; set < (1u << sizes.size()); ++set) {
        quint32 left = all;
        int members = 0;
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            if (set & (1u << k)) {
                left -= sizes[k];
                ++members;
            }
        }
        (members % 2 == 0 ? added : takenAway).add(Natural::power(left, length));
    }
    added.subtract(takenAway);
    return added.log2();
}

double repeatModeBits(const Options &options, QDate date)
{
    const quint32 base = repeatSeed(date, QString()); // the keyword's sum is added below
    const std::vector<quint32> sums = keywordSums();
    const double seeds = double(sums.size());
    if (options.pattern.isEmpty()) {
        CrtRandom random;
        PasswordGenerator generator(options, random);
        QHash<QString, int> passwords;
        passwords.reserve(qsizetype(sums.size()));
        for (const quint32 sum : sums) {
            random.srand(base + sum);
            ++passwords[generator.generate()];
        }
        return entropyOverSeeds(passwords, seeds);
    }
    // A pattern's password grows position by position, so where its start already differs for
    // every seed, so does the whole. A start of 64 bits or more nearly always does, and a long
    // pattern then need not be made in full for every seed.
    constexpr double enough = 64;
    const PatternPieces made = patternPieces(options, enough);
    if (made.bits == 0)
        return 0; // a single password
    const std::vector<PatternPiece> &pieces = made.pieces;
    if (made.beforeCut < pieces.size()) {
        const QHash<QString, int> passwords
            = piecewisePasswords(options, pieces, made.beforeCut, base, sums);
        if (passwords.size() == qsizetype(sums.size()))
            return std::log2(seeds);
    }
    return entropyOverSeeds(piecewisePasswords(options, pieces, pieces.size(), base, sums), seeds);
}
