// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the shuffle's kernels.
// Only seeded passwords shuffle, but a seeded run of a million passwords shuffles a hundred
// million times, so the step that removes a drawn symbol is worth a kernel.
#include "shuffle.h"

#include "generator/randomsource.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZIMBREL_SHUFFLE_BITS 1
#endif

namespace Shuffle {
namespace {

constexpr qsizetype maxBytePositions = 256;
constexpr qsizetype blockBytes = 16;

// The bounds of a shuffle of n symbols, n, n - 1, ..., 1, are the last n of these.
constexpr std::array<quint32, maxBytePositions> descendingBounds = [] {
    std::array<quint32, maxBytePositions> bounds{};
    for (std::size_t k = 0; k < bounds.size(); ++k)
        bounds[k] = quint32(bounds.size() - k);
    return bounds;
}();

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

// Works on the positions of the symbols rather than on the symbols: one byte each up to 256
// symbols, so the moves shift half as many bytes as on UTF-16.
template<typename T>
void permutePositions(const char16_t *from, qsizetype size, const quint32 *draws, char16_t *out)
{
    // removeAt() may touch up to a block past twice the symbols left.
    QVarLengthArray<T, 2 * maxBytePositions + blockBytes> rest(2 * size + blockBytes);
    for (qsizetype k = 0; k < rest.size(); ++k)
        rest[k] = T(k);
    for (qsizetype k = 0; k < size; ++k) {
        const quint32 i = draws[k];
        out[k] = from[rest[i]];
        removeAt(rest.data(), i, size - k);
    }
}

#ifdef ZIMBREL_SHUFFLE_BITS
// Up to 128 symbols, the ones left can be bits of two words, and the r-th one left the r-th
// set bit, which PDEP finds in one step: 1 << r deposited onto the word. Nothing then moves,
// whereas each removeAt() makes the next step's loads wait for its overlapping stores. The
// baseline x86-64 lacks BMI2, so only this function is built for it, and chosen at run time.
constexpr qsizetype maxBitPositions = 128;

constexpr quint64 lowBits(qsizetype n)
{
    return n <= 0 ? 0 : n >= 64 ? ~quint64(0) : (quint64(1) << n) - 1;
}

__attribute__((target("bmi2"))) void permuteBits(const char16_t *from, qsizetype size,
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

bool hasBmi2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return bool(__builtin_cpu_supports("bmi2"));
    }();
    return has;
}

// Zen 1 and 2 run PDEP as microcode, tens to hundreds of cycles, so they keep the positions.
bool bitsAreFast()
{
    static const bool fast
        = hasBmi2() && !__builtin_cpu_is("znver1") && !__builtin_cpu_is("znver2");
    return fast;
}
#endif

} // namespace

bool runs(Kernel kernel)
{
    switch (kernel) {
    case Kernel::Best:
    case Kernel::Positions:
        return true;
    case Kernel::Bits:
#ifdef ZIMBREL_SHUFFLE_BITS
        return hasBmi2();
#else
        return false;
#endif
    }
    return false;
}

void draw(qsizetype size, Draws &draws, RandomSource &random)
{
    draws.resize(size);
    if (size <= maxBytePositions) {
        random.boundedMany(descendingBounds.data() + maxBytePositions - size, draws.data(), size);
        return;
    }
    QVarLengthArray<quint32, 1> bounds(size);
    for (qsizetype k = 0; k < size; ++k)
        bounds[k] = quint32(size - k);
    random.boundedMany(bounds.data(), draws.data(), size);
}

void permute(const char16_t *from, qsizetype size, const quint32 *draws, char16_t *out,
             Kernel kernel)
{
#ifdef ZIMBREL_SHUFFLE_BITS
    if (size <= maxBitPositions
        && (kernel == Kernel::Bits || (kernel == Kernel::Best && bitsAreFast()))) {
        permuteBits(from, size, draws, out);
        return;
    }
#endif
    if (size <= maxBytePositions)
        permutePositions<quint8>(from, size, draws, out);
    else
        permutePositions<quint32>(from, size, draws, out);
}

} // namespace Shuffle
