// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the operating system's CSPRNG as a source of unbiased indices.
// Random bytes are the expensive part, so one 64-bit word serves several draws.
#include "randomsource.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/random.h>
#endif

// Built by the compiler, so that draws made while other static objects start up see it too.
constexpr std::array<quint64, RandomDivision::maxTabledBound + 1> RandomDivision::reciprocals = [] {
    std::array<quint64, maxTabledBound + 1> table{};
    for (quint32 n = 1; n <= maxTabledBound; ++n)
        table[n] = ~quint64(0) / n + 1;
    return table;
}();

namespace {

// word * n = high * 2^64 + low; returns high, which is below n.
inline quint32 multiply(quint64 word, quint32 n, quint64 &low)
{
#ifdef __SIZEOF_INT128__
    const RandomDivision::Wide product = RandomDivision::Wide(word) * n;
    low = quint64(product);
    return quint32(product >> 64);
#else
    const quint64 lowHalf = (word & 0xFFFFFFFFu) * n;
    const quint64 highHalf = (word >> 32) * n + (lowHalf >> 32);
    low = (highHalf << 32) | (lowHalf & 0xFFFFFFFFu);
    return quint32(highHalf >> 32);
#endif
}

// 2^64 mod product.
inline quint64 remainderOfTwoTo64(quint64 product)
{
    return (0 - product) % product;
}

// A word serves bounds whose product is at most this, so it is drawn again with a probability
// below 2^-4 (the rejected part of a word's range is below the product).
constexpr quint64 maxGroupProduct = quint64(1) << 60;

// One word, drawn by next(), makes count draws, the k-th below bound(k); product is the product
// of the bounds. The draws are the digits of floor(word * product / 2^64) in the mixed radix of
// the bounds, and the low 64 bits of word * product are the fraction left after the last. A
// word whose fraction is below 2^64 mod product is rejected, which leaves exactly
// floor(2^64 / product) words to each value: the value is uniform, so its digits are uniform
// and independent of each other and of every other word (Lemire, "Fast random integer
// generation in an interval", extended to a product of bounds).
template<typename Next, typename Bound>
inline void drawGroup(Next next, Bound bound, quint32 *out, qsizetype count, quint64 product)
{
    for (;;) {
        quint64 fraction = next();
        for (qsizetype k = 0; k < count; ++k)
            out[k] = multiply(fraction, bound(k), fraction);
        if (Q_LIKELY(fraction >= product) || fraction >= remainderOfTwoTo64(product))
            return;
    }
}

} // namespace

void RandomSource::boundedMany(const quint32 *bounds, quint32 *out, qsizetype count)
{
    for (qsizetype k = 0; k < count; ++k)
        out[k] = bounded(bounds[k]);
}

void RandomSource::boundedRun(quint32 n, quint32 *out, qsizetype count)
{
    for (qsizetype k = 0; k < count; ++k)
        out[k] = bounded(n);
}

void CrtRandom::boundedMany(const quint32 *bounds, quint32 *out, qsizetype count)
{
    for (qsizetype k = 0; k < count; ++k)
        out[k] = CrtRandom::bounded(bounds[k]);
}

void CrtRandom::boundedRun(quint32 n, quint32 *out, qsizetype count)
{
    for (qsizetype k = 0; k < count; ++k)
        out[k] = CrtRandom::bounded(n);
}

SystemRandom::SystemRandom()
    : m_block{}
    , m_bytePos(blockBytes)
{}

SystemRandom::SystemRandom(BlockFill fill)
    : SystemRandom()
{
    m_fill = fill;
}

SystemRandom::~SystemRandom()
{
    // Leave no unused key material behind in freed memory.
    volatile quint32 *words = m_block.data();
    for (int i = 0; i < blockWords; ++i)
        words[i] = 0;
}

void SystemRandom::refill()
{
    m_bytePos = 0;
    if (m_fill) {
        m_fill(m_block.data(), blockWords);
        return;
    }
    qsizetype filled = 0;
#ifdef Q_OS_LINUX
    // Qt's system() takes the CPU's RDRAND output directly wherever the CPU has it; the
    // kernel's generator mixes every entropy source in, and here it is five times faster.
    auto *bytes = reinterpret_cast<char *>(m_block.data());
    while (filled < blockBytes) {
        const ssize_t got = getrandom(bytes + filled, std::size_t(blockBytes - filled), 0);
        if (got > 0)
            filled += got;
        else if (errno != EINTR)
            break;
    }
    filled -= filled % qsizetype(sizeof(quint32));
#endif
    if (filled < blockBytes) {
        const auto done = filled / qsizetype(sizeof(quint32));
        QRandomGenerator::system()->fillRange(m_block.data() + done, blockWords - done);
    }
}

quint64 SystemRandom::nextWord()
{
    if (m_bytePos == blockBytes)
        refill();
    auto *bytes = reinterpret_cast<quint8 *>(m_block.data()) + m_bytePos;
    quint64 word;
    std::memcpy(&word, bytes, sizeof word);
    std::memset(bytes, 0, sizeof word);
    m_bytePos += int(sizeof word);
    return word;
}

quint32 SystemRandom::bounded(quint32 n)
{
    quint32 index;
    boundedMany(&n, &index, 1);
    return index;
}

void SystemRandom::boundedMany(const quint32 *bounds, quint32 *out, qsizetype count)
{
    // Bounds of 0 and 1 both give 0, and take nothing from the word.
    const auto bound = [bounds](qsizetype k) {
        return std::max(bounds[k], 1u);
    };
    const auto next = [this] {
        return nextWord();
    };
    qsizetype start = 0;
    while (start < count) {
        // As many draws as one word serves; a single bound always fits.
        quint64 product = bound(start);
        qsizetype end = start + 1;
        for (; end < count; ++end) {
            quint64 grown;
            if (multiply(product, bound(end), grown) != 0 || grown > maxGroupProduct)
                break;
            product = grown;
        }
        if (product == 1)
            std::fill(out + start, out + end, 0u);
        else
            drawGroup(
                next, [&](qsizetype k) { return bound(start + k); }, out + start, end - start,
                product);
        start = end;
    }
}

const SystemRandom::Group &SystemRandom::groupFor(quint32 n)
{
    if (m_group.bound == n)
        return m_group;
    // The number of draws per word that takes the fewest bytes per draw, counting the words
    // drawn again; more draws per word need not be better, as more of the word may be rejected.
    Group best{n, 1, n};
    double bestRate = 0;
    quint64 product = 1;
    for (int draws = 1;; ++draws) {
        quint64 grown;
        if (multiply(product, n, grown) != 0)
            break;
        product = grown;
        const double kept = 1 - std::ldexp(double(remainderOfTwoTo64(product)), -64);
        if (draws * kept > bestRate) {
            bestRate = draws * kept;
            best.draws = draws;
            best.product = product;
        }
    }
    m_group = best;
    return m_group;
}

void SystemRandom::boundedRun(quint32 n, quint32 *out, qsizetype count)
{
    if (n <= 1) {
        std::fill_n(out, count, 0u);
        return;
    }
    const Group &group = groupFor(n);
    const auto bound = [n](qsizetype) {
        return n;
    };
    const auto next = [this] {
        return nextWord();
    };
    qsizetype done = 0;
    for (; count - done >= group.draws; done += group.draws)
        drawGroup(next, bound, out + done, group.draws, group.product);
    if (done < count) {
        quint64 product = 1;
        for (qsizetype k = done; k < count; ++k)
            product *= n;
        drawGroup(next, bound, out + done, count - done, product);
    }
}
