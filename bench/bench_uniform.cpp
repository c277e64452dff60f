// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords benchmark: Random mode's uniform passwords against their baselines, in
// interleaved rounds (A B A B ...), each ratio the median of the rounds' ratios.
//   bulk:       10^6 passwords of 16 symbols of every kind, against the getrandom floor
//   length 999: Random mode per symbol against the seeded procedure (as --seed makes it)
//   worst case: three one-symbol classes at length 4, against the same length with full classes
// It also counts the allocations of the bulk run, which should be none per password.
#include "generator/generator.h"
#include "generator/randomsource.h"
#include "generator/strength.h"
#include "generator/symbols.h"

#include <QString>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/random.h>
#include <vector>

using namespace Qt::StringLiterals;

// Every malloc of the process, Qt's included, counted (glibc lets a program interpose it).
extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *__libc_realloc(void *pointer, std::size_t size);
namespace {
std::size_t allocations = 0;
}
extern "C" void *malloc(std::size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}
extern "C" void *realloc(void *pointer, std::size_t size)
{
    ++allocations;
    return __libc_realloc(pointer, size);
}

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()> &work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A against B in interleaved rounds; prints both medians and the median of the ratios A / B.
void compare(const char *name, const std::function<void()> &a, const std::function<void()> &b,
             double units, const char *unit)
{
    constexpr int pairs = 11;
    std::vector<double> as, bs, ratios;
    a(); // warm both up: page faults, the first refill
    b();
    for (int round = 0; round < pairs; ++round) {
        const double ta = seconds(a);
        const double tb = seconds(b);
        as.push_back(ta);
        bs.push_back(tb);
        ratios.push_back(ta / tb);
    }
    std::printf("%-44s %9.2f %9.2f ns/%s  ratio %.3f (rounds %.3f .. %.3f)\n", name,
                median(as) / units * 1e9, median(bs) / units * 1e9, unit, median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
}

// Where the passwords go: copied out, as the command line's writer does.
std::array<char16_t, 1024> sinkBuffer;
quint64 sinkSum = 0;

bool take(const QString &password)
{
    std::copy_n(reinterpret_cast<const char16_t *>(password.constData()), password.size(),
                sinkBuffer.begin());
    sinkSum += sinkBuffer[0];
    return true;
}

void randomRun(const Options &options, quint32 count)
{
    SystemRandom random;
    generatePassword(options, random, count, take);
}

void seededRun(const Options &options, quint32 count)
{
    CrtRandom random;
    generatePassword(options, random, count, take, [&](quint32 i) { random.srand(1 + i); });
}

// The floor of compare.sh in-process: getrandom in large blocks, bytes below 180 onto 90 symbols.
void floorRun(quint32 count, int length)
{
    static constexpr char symbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "0123456789~!@#$%^&*()-_=+|/?.>,<[{]}:;";
    static std::array<unsigned char, 1 << 16> noise;
    std::size_t used = noise.size();
    for (quint32 i = 0; i < count; ++i) {
        for (int j = 0; j < length; ++j) {
            unsigned b;
            do {
                if (used == noise.size()) {
                    std::size_t filled = 0;
                    while (filled < noise.size()) {
                        const ssize_t n
                            = getrandom(noise.data() + filled, noise.size() - filled, 0);
                        if (n > 0)
                            filled += std::size_t(n);
                    }
                    used = 0;
                }
                b = noise[used++];
            } while (b >= 180);
            sinkBuffer[std::size_t(j)] = char16_t(symbols[b % 90]);
        }
        sinkSum += sinkBuffer[0];
    }
}

// Counts the runs of draws: each attempt at a password is one.
class AttemptCounter final : public RandomSource
{
public:
    bool isSeeded() const override { return false; }
    quint32 bounded(quint32 n) override { return m_inner.bounded(n); }
    void boundedMany(const quint32 *bounds, quint32 *out, qsizetype count) override
    {
        m_inner.boundedMany(bounds, out, count);
    }
    void boundedRun(quint32 n, quint32 *out, qsizetype count) override
    {
        ++attempts;
        m_inner.boundedRun(n, out, count);
    }
    quint64 attempts = 0;

private:
    SystemRandom m_inner;
};

} // namespace

int main()
{
    const Options everyKind16{.special = true, .length = 16, .exclusions = {}};
    constexpr quint32 bulk = 1000000;

    const std::size_t before = allocations;
    randomRun(everyKind16, bulk);
    std::printf("allocations in a Random-mode run of %u passwords: %zu (%.6f per password)\n", bulk,
                allocations - before, double(allocations - before) / bulk);

    compare(
        "bulk 10^6 x 16, every kind: Random / floor", [&] { randomRun(everyKind16, bulk); },
        [&] { floorRun(bulk, 16); }, double(bulk), "password");

    const Options long999{.length = 999};
    constexpr quint32 longCount = 20000;
    compare(
        "length 999: Random / seeded, per symbol", [&] { randomRun(long999, longCount); },
        [&] { seededRun(long999, longCount); }, double(longCount) * 999, "symbol");

    // Lower case a, upper case B, digit 2 and every special symbol: 31 symbols, 4 kinds, and a
    // complete password once in about 1,374 attempts.
    const Options worst{.special = true,
                        .length = 4,
                        .exclusions = QString(lowerCaseSymbols).remove(u'a')
                                      + QString(upperCaseSymbols).remove(u'B')
                                      + QString(numericSymbols).remove(u'2')};
    const Options usual{.special = true, .length = 4, .exclusions = {}};
    constexpr quint32 worstCount = 2000;
    const double expected = std::pow(31.0, 4) / std::exp2(randomModeBits(worst));
    AttemptCounter counter;
    generatePassword(worst, counter, worstCount, take);
    std::printf("worst case: %.1f attempts a password (expected %.1f)\n",
                double(counter.attempts) / worstCount, expected);
    compare(
        "worst case, length 4: one-symbol / full classes", [&] { randomRun(worst, worstCount); },
        [&] { randomRun(usual, worstCount); }, worstCount, "password");
    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(sinkSum));
    return 0;
}
