// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: where the generator's random values come from.
// The generator asks for one index per draw, so the order of draws is the whole contract.
#pragma once

#include <QtGlobal>

#include <array>

// Not copyable: a copy would hand out its original's values a second time.
class RandomSource
{
    Q_DISABLE_COPY_MOVE(RandomSource)

public:
    RandomSource() = default;
    virtual ~RandomSource() = default;
    // True when a seed decides every value. The generator then makes each draw of its
    // procedure in order, so the same seed gives the same password on every platform, forever;
    // otherwise it makes only the draws that decide the password.
    virtual bool isSeeded() const = 0;
    // An index in [0, n); n must be at least 1.
    virtual quint32 bounded(quint32 n) = 0;
    // out[k] = bounded(bounds[k]) for k = 0, 1, ..., count - 1, in this order. Shuffles and
    // runs of symbols draw this way, so a source can make its values without a call for each.
    virtual void boundedMany(const quint32 *bounds, quint32 *out, qsizetype count);
    // out[k] = bounded(n) for k = 0, 1, ..., count - 1, in this order: a run with one bound,
    // as the symbols of a password are drawn.
    virtual void boundedRun(quint32 n, quint32 *out, qsizetype count);
};

namespace RandomDivision {
// A seeded draw is rand() mod n, and the division is its slowest step. For the small bounds the
// generator uses, a 64-bit reciprocal gives the exact remainder of any 32-bit value with wide
// multiplications (Lemire, Kaser and Kurz, "Faster remainder by direct computation").
constexpr quint32 maxTabledBound = 1024;
// [n] = 2^64 / n rounded up, modulo 2^64 (so [1] is 0, which the remainder needs).
extern const std::array<quint64, maxTabledBound + 1> reciprocals;

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Wide;

inline quint32 remainder(quint32 value, quint32 n)
{
    if (n <= maxTabledBound) {
        const quint64 fraction = reciprocals[n] * value;
        return quint32((Wide(fraction) * n) >> 64);
    }
    return value % n;
}
#else
inline quint32 remainder(quint32 value, quint32 n)
{
    return value % n;
}
#endif
} // namespace RandomDivision

// Our own copy of the Windows C runtime's srand/rand, so that Repeat-mode passwords come out
// the same on every platform: state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF.
class CrtRandom final : public RandomSource
{
    Q_DISABLE_COPY_MOVE(CrtRandom)

public:
    static constexpr int randMax = 0x7FFF;

    explicit CrtRandom(quint32 seed = 1)
        : m_state(seed)
    {}
    bool isSeeded() const override { return true; }
    void srand(quint32 seed) { m_state = seed; }
    // Where srand() and the draws since have left it: a fixed number of draws moves it on by
    // an affine map, whatever it was.
    quint32 state() const { return m_state; }
    int rand()
    {
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFFu);
    }
    // The generator's rule: value of rand() modulo n.
    quint32 bounded(quint32 n) override { return RandomDivision::remainder(quint32(rand()), n); }
    void boundedMany(const quint32 *bounds, quint32 *out, qsizetype count) override;
    void boundedRun(quint32 n, quint32 *out, qsizetype count) override;

private:
    quint32 m_state;
};

// The operating system's CSPRNG, read a block at a time, with unbiased bounded values.
// The bytes a draw takes are wiped before it returns, so the block holds none that decided a
// password or keyword already made.
class SystemRandom final : public RandomSource
{
    Q_DISABLE_COPY_MOVE(SystemRandom)

public:
    // For tests: fills a block in place of the system's generator.
    using BlockFill = void (*)(quint32 *words, qsizetype count);

    SystemRandom();
    explicit SystemRandom(BlockFill fill);
    ~SystemRandom() override;
    bool isSeeded() const override { return false; }
    quint32 bounded(quint32 n) override;
    void boundedMany(const quint32 *bounds, quint32 *out, qsizetype count) override;
    void boundedRun(quint32 n, quint32 *out, qsizetype count) override;
    // For tests: the block as it lies in memory, and how much of it the draws have taken.
    const quint8 *blockForTest() const { return reinterpret_cast<const quint8 *>(m_block.data()); }
    int bytesTakenForTest() const { return m_bytePos; }
    static constexpr int blockSizeForTest() { return blockBytes; }

private:
    // How many draws one word serves in a run with one bound.
    struct Group
    {
        quint32 bound = 0;
        int draws = 0;
        quint64 product = 0; // bound to the power of draws
    };

    void refill();
    quint64 nextWord();
    const Group &groupFor(quint32 n);

    static constexpr int blockWords = 1024;
    static constexpr int blockBytes = blockWords * 4;
    std::array<quint32, blockWords> m_block;
    int m_bytePos;
    BlockFill m_fill = nullptr;
    Group m_group;
};
