// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the operating system's CSPRNG as a source of unbiased indices.
// Random bytes are the expensive part, so each draw takes little more than log2(n) bits of them.
#include "randomsource.h"

#include <QRandomGenerator>

#include <array>
#include <cerrno>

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
using RandomDivision::divide;

// The spare randomness is topped up to at least this range before a small draw, so a draw
// is rejected with a probability below n / 2^24.
constexpr quint32 minRange = 1u << 24;
constexpr quint32 maxSmallBound = 1u << 16;
// What boundedSlow() leaves at least, so that one byte takes it to minRange.
constexpr quint32 keptRange = 1u << 16;
constexpr quint32 maxByteBound = 256;
} // namespace

void RandomSource::boundedMany(const quint32 *bounds, quint32 *out, qsizetype count)
{
    for (qsizetype k = 0; k < count; ++k)
        out[k] = bounded(bounds[k]);
}

void CrtRandom::boundedMany(const quint32 *bounds, quint32 *out, qsizetype count)
{
    for (qsizetype k = 0; k < count; ++k)
        out[k] = CrtRandom::bounded(bounds[k]);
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
    m_value = 0;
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

quint32 SystemRandom::nextByte()
{
    if (m_bytePos == blockBytes)
        refill();
    quint8 &byte = reinterpret_cast<quint8 *>(m_block.data())[m_bytePos++];
    const quint32 value = byte;
    byte = 0;
    return value;
}

quint32 SystemRandom::nextWord()
{
    quint32 word = 0;
    for (int i = 0; i < 4; ++i)
        word = (word << 8) | nextByte();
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
    // m_value is uniform in [0, m_range) and independent of every earlier result. A value
    // below stripe * n splits into an unbiased index (value mod n) and the quotient, uniform
    // in [0, stripe), which is kept as spare randomness for the next draw. A value in the
    // leftover [stripe * n, m_range) is rejected, and what is left of it is still uniform.
    //
    // The generator's bounds are mostly below 256. Between draws m_range is at least
    // keptRange, so one byte, shifted in by arithmetic rather than a branch, is all such a
    // draw may need; every other case takes boundedSlow(). The state stays in registers
    // for the whole run.
    quint32 value = m_value;
    quint32 range = m_range;
    int bytePos = m_bytePos;
    auto *bytes = reinterpret_cast<quint8 *>(m_block.data());
    for (qsizetype k = 0; k < count; ++k) {
        const quint32 n = bounds[k];
        if (n - 2 <= maxByteBound - 2 && bytePos < blockBytes) {
            const quint32 low = range < minRange ? 1 : 0;
            const quint32 taken = bytes[bytePos] & (0u - low);
            bytes[bytePos] ^= quint8(taken); // wiped once taken, kept otherwise
            value = (value << (8 * low)) | taken;
            range <<= 8 * low;
            bytePos += int(low);

            const quint32 stripe = divide(range, n);
            const quint32 limit = stripe * n;
            if (Q_LIKELY(value < limit)) {
                const quint32 offset = divide(value, n);
                out[k] = value - offset * n;
                value = offset;
                range = stripe; // at least 2^24 / 256
                continue;
            }
            value -= limit;
            range -= limit;
        }
        m_value = value;
        m_range = range;
        m_bytePos = bytePos;
        out[k] = boundedSlow(n);
        value = m_value;
        range = m_range;
        bytePos = m_bytePos;
    }
    m_value = value;
    m_range = range;
    m_bytePos = bytePos;
}

quint32 SystemRandom::boundedSlow(quint32 n)
{
    if (n <= 1)
        return 0;
    if (n > maxSmallBound)
        return boundedWide(n);

    quint32 value = m_value;
    quint32 range = m_range;
    quint32 index = 0;
    for (;;) {
        while (range < minRange) {
            value = (value << 8) | nextByte();
            range <<= 8;
        }
        const quint32 stripe = divide(range, n);
        const quint32 limit = stripe * n;
        if (value < limit) {
            const quint32 offset = divide(value, n);
            index = value - offset * n;
            value = offset;
            range = stripe;
            break;
        }
        value -= limit;
        range -= limit;
    }
    while (range < keptRange) {
        value = (value << 8) | nextByte();
        range <<= 8;
    }
    m_value = value;
    m_range = range;
    return index;
}

quint32 SystemRandom::boundedWide(quint32 n)
{
    // Lemire's multiply-and-reject on fresh 32-bit words.
    quint64 product = quint64(nextWord()) * n;
    if (quint32(product) < n) {
        const quint32 threshold = (0u - n) % n; // 2^32 mod n
        while (quint32(product) < threshold)
            product = quint64(nextWord()) * n;
    }
    return quint32(product >> 32);
}
