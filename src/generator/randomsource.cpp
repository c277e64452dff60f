// Zimbrel Passwords: the operating system's CSPRNG as a source of unbiased indices.
// Random bytes are the expensive part, so each draw takes little more than log2(n) bits of them.
#include "randomsource.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {
// The spare randomness is topped up to at least this range before a small draw, so a draw
// is rejected with a probability below n / 2^24.
constexpr quint32 minRange = 1u << 24;
constexpr quint32 maxSmallBound = 1u << 16;
} // namespace

SystemRandom::SystemRandom()
    : m_block{}
    , m_bytePos(blockBytes)
{}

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
    QRandomGenerator::system()->fillRange(m_block.data(), qsizetype(m_block.size()));
    m_bytePos = 0;
}

quint32 SystemRandom::nextByte()
{
    if (m_bytePos == blockBytes)
        refill();
    return reinterpret_cast<const quint8 *>(m_block.data())[m_bytePos++];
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
    if (n <= 1)
        return 0;
    if (n > maxSmallBound)
        return boundedWide(n);

    // m_value is uniform in [0, m_range) and independent of every earlier result. Splitting
    // [0, q * n) into n stripes of q values gives an unbiased index and leaves the offset in
    // its stripe, uniform in [0, q), as spare randomness for the next draw. A value in the
    // leftover [q * n, m_range) is rejected, and what is left of it is still uniform.
    for (;;) {
        while (m_range < minRange) {
            m_value = (m_value << 8) | nextByte();
            m_range <<= 8;
        }
        const quint32 stripe = m_range / n;
        const quint32 limit = stripe * n;
        if (m_value < limit) {
            const quint32 index = m_value / stripe;
            m_value %= stripe;
            m_range = stripe;
            return index;
        }
        m_value -= limit;
        m_range -= limit;
    }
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
