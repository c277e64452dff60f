// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the shuffle's kernels, for the seeded generator.
// A shuffle takes, at each step, the symbol at a drawn index of those not yet taken, which
// keep their order; the kernels differ only in how they find it.
#pragma once

#include <QVarLengthArray>
#include <QtGlobal>

class RandomSource;

namespace Shuffle {

enum class Kernel : quint8 {
    Best,      // Bits where it is fast, else Positions
    Positions, // the positions left, one byte each up to 256 symbols, moved down in blocks
    Bits,      // the positions left as bits of two words, the r-th found by PDEP; up to 128
};

// Whether a kernel can run on this build and processor.
bool runs(Kernel kernel);

// The values of a shuffle of size symbols, bounds size, size - 1, ..., 1, drawn in this order.
using Draws = QVarLengthArray<quint32, 256>;
void draw(qsizetype size, Draws &draws, RandomSource &random);

// out[k] is the draws[k]-th of the symbols of from not yet taken; draws[k] < size - k.
void permute(const char16_t *from, qsizetype size, const quint32 *draws, char16_t *out,
             Kernel kernel = Kernel::Best);

} // namespace Shuffle
