// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords tests: a random source that counts the draws it passes on.
// The order and number of draws are part of the generator's behaviour, so tests check both.
// It can also pass a seeded source off as unseeded, which drives the generator's Random-mode
// path with repeatable values.
#pragma once

#include "generator/randomsource.h"

class CountingRandom final : public RandomSource
{
public:
    explicit CountingRandom(RandomSource &inner)
        : CountingRandom(inner, inner.isSeeded())
    {}
    CountingRandom(RandomSource &inner, bool seeded)
        : m_inner(inner)
        , m_seeded(seeded)
    {}
    bool isSeeded() const override { return m_seeded; }
    quint32 bounded(quint32 n) override
    {
        ++draws;
        return m_inner.bounded(n);
    }

    int draws = 0;

private:
    RandomSource &m_inner;
    const bool m_seeded;
};
