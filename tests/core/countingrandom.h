// Zimbrel Passwords tests: a random source that counts the draws it passes on.
// The order and number of draws are part of the generator's behaviour, so tests check both.
#pragma once

#include "generator/randomsource.h"

class CountingRandom final : public RandomSource
{
public:
    explicit CountingRandom(RandomSource &inner)
        : m_inner(inner)
    {}
    quint32 bounded(quint32 n) override
    {
        ++draws;
        return m_inner.bounded(n);
    }

    int draws = 0;

private:
    RandomSource &m_inner;
};
