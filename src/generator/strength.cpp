// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the strength figures. Counts of passwords reach 90^999, about 2^6485, and
// inclusion-exclusion subtracts nearly equal terms, so they are counted in big integers.
#include "strength.h"

#include "generator/generator.h"
#include "generator/randomsource.h"

#include <QHash>

#include <cmath>
#include <vector>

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

// The kinds an option-driven password holds, as the generator chooses them.
std::vector<quint32> chosenSizes(const Options &options)
{
    const EffectiveClasses classes = effectiveClasses(options);
    std::vector<quint32> sizes;
    if (options.letters && options.letterCase != LetterCase::Upper)
        sizes.push_back(quint32(classes.lowerCase.size()));
    if (options.letters && options.letterCase != LetterCase::Lower)
        sizes.push_back(quint32(classes.upperCase.size()));
    if (options.digits)
        sizes.push_back(quint32(classes.numeric.size()));
    if (options.special)
        sizes.push_back(quint32(classes.special.size()));
    return sizes;
}

double patternBits(const Options &options)
{
    const EffectiveClasses classes = effectiveClasses(options);
    // log2 of each class size once; a pattern may have 32,767 positions.
    const double bits[]
        = {std::log2(double(classes.special.size())), std::log2(double(classes.upperCase.size())),
           std::log2(double(classes.numeric.size())), std::log2(double(classes.lowerCase.size()))};
    int counts[4] = {};
    for (const QChar c : options.pattern) {
        switch (c.unicode()) {
        case u'@':
            ++counts[0];
            break;
        case u'A':
            ++counts[1];
            break;
        case u'1':
            ++counts[2];
            break;
        default:
            ++counts[3];
        }
    }
    double sum = 0;
    for (int k = 0; k < 4; ++k)
        sum += counts[k] == 0 ? 0 : counts[k] * bits[k];
    return sum;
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
    const quint32 base = quint32(date.month()) + quint32(date.day()) + quint32(date.year());
    const std::vector<quint32> sums = keywordSums();
    // A pattern's password grows position by position, so its first positions are the password
    // of the pattern's start. Where a start of 64 bits or more already differs for every seed,
    // so do the passwords, and a long pattern need not be made in full for every seed.
    Options shortened = options;
    bool longPattern = false;
    if (!options.pattern.isEmpty()) {
        const double total = patternBits(options);
        if (total == 0)
            return 0; // a single password
        constexpr double enough = 64;
        for (qsizetype length = 64; length < options.pattern.size(); length *= 2) {
            shortened.pattern = options.pattern.first(length);
            if (patternBits(shortened) >= enough) {
                longPattern = true;
                break;
            }
        }
    }
    for (int attempt = longPattern ? 0 : 1; attempt < 2; ++attempt) {
        const Options &made = attempt == 0 ? shortened : options;
        CrtRandom random;
        PasswordGenerator generator(made, random);
        QHash<QString, int> passwords;
        passwords.reserve(qsizetype(sums.size()));
        for (const quint32 sum : sums) {
            random.srand(base + sum);
            ++passwords[generator.generate()];
        }
        const double seeds = double(sums.size());
        if (attempt == 0 && passwords.size() < qsizetype(sums.size()))
            continue;
        double bits = std::log2(seeds);
        for (const int count : std::as_const(passwords))
            bits -= count * std::log2(double(count)) / seeds;
        return bits;
    }
    return 0;
}
