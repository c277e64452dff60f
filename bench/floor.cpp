// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords benchmark floor: the least work that still makes fair random passwords.
// getrandom in large blocks, each byte below 180 mapped onto the same 90 symbols, no Qt at all.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/random.h>
#include <unistd.h>

namespace {
constexpr char symbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                           "~!@#$%^&*()-_=+|/?.>,<[{]}:;";
constexpr unsigned symbolCount = sizeof symbols - 1;
static_assert(symbolCount == 90);
// The largest multiple of 90 that fits a byte: bytes from 180 on would favour the first symbols.
constexpr unsigned acceptBelow = 256 / symbolCount * symbolCount;

unsigned char noise[1 << 16];
std::size_t noiseUsed = sizeof noise;
char out[1 << 16];
std::size_t outUsed = 0;

unsigned nextByte()
{
    if (noiseUsed == sizeof noise) {
        std::size_t filled = 0;
        while (filled < sizeof noise) {
            const ssize_t n = getrandom(noise + filled, sizeof noise - filled, 0);
            if (n < 0)
                std::exit(1);
            filled += std::size_t(n);
        }
        noiseUsed = 0;
    }
    return noise[noiseUsed++];
}

void flush()
{
    if (outUsed > 0 && write(STDOUT_FILENO, out, outUsed) != ssize_t(outUsed))
        std::exit(1);
    outUsed = 0;
}
} // namespace

int main(int argc, char *argv[])
{
    const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long length = argc > 2 ? std::atol(argv[2]) : 16;
    for (long i = 0; i < count; ++i) {
        if (outUsed + std::size_t(length) + 1 > sizeof out)
            flush();
        for (long j = 0; j < length; ++j) {
            unsigned b;
            do
                b = nextByte();
            while (b >= acceptBelow);
            out[outUsed++] = symbols[b % symbolCount];
        }
        out[outUsed++] = '\n';
    }
    flush();
    return 0;
}
