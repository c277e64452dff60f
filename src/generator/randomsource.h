// Zimbrel Passwords: where the generator's random values come from.
// The generator asks for one index per draw, so the order of draws is the whole contract.
#pragma once

#include <QtGlobal>

#include <array>

class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // An index in [0, n); n must be at least 1.
    virtual quint32 bounded(quint32 n) = 0;
};

// Our own copy of the Windows C runtime's srand/rand, so that Repeat-mode passwords come out
// the same on every platform: state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF.
class CrtRandom final : public RandomSource
{
public:
    static constexpr int randMax = 0x7FFF;

    explicit CrtRandom(quint32 seed = 1)
        : m_state(seed)
    {}
    void srand(quint32 seed) { m_state = seed; }
    int rand()
    {
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFFu);
    }
    // The generator's rule: value of rand() modulo n.
    quint32 bounded(quint32 n) override { return quint32(rand()) % n; }

private:
    quint32 m_state;
};

// The operating system's CSPRNG, read a block at a time, with unbiased bounded values.
class SystemRandom final : public RandomSource
{
public:
    SystemRandom();
    ~SystemRandom() override;
    quint32 bounded(quint32 n) override;

private:
    void refill();
    quint32 nextByte();
    quint32 nextWord();
    quint32 boundedSlow(quint32 n);
    quint32 boundedWide(quint32 n);

    static constexpr int blockWords = 1024;
    static constexpr int blockBytes = blockWords * 4;
    std::array<quint32, blockWords> m_block;
    int m_bytePos;
    // Spare randomness left by earlier draws: m_value is uniform in [0, m_range).
    quint32 m_value = 0;
    quint32 m_range = 1;
};
