// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords benchmark: time per password of the generator core, with either source
// (CrtRandom gets every draw of the procedure, the system's source only the deciding ones),
// and the seeded shuffle's kernels. Two floors measured in the same run (fair 16-symbol passwords
// with no generator at all, from getrandom and from Qt's system source) put the figures in
// proportion.
#include "generator/generator.h"
#include "generator/randomsource.h"
#include "generator/shuffle.h"

#include <QRandomGenerator>

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <sys/random.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

template<typename Source>
void generatePasswords(benchmark::State &state, const Options &options)
{
    Source random;
    PasswordGenerator generator(options, random);
    quint32 seed = 0;
    for (auto _ : state) {
        if constexpr (std::is_same_v<Source, CrtRandom>)
            random.srand(seed++); // as the seeded command line does for every password
        benchmark::DoNotOptimize(generator.generate());
    }
}

// One shuffle of 90 symbols, with its draws made beforehand, by the kernel given.
void shuffleKernel(benchmark::State &state, Shuffle::Kernel kernel)
{
    if (!Shuffle::runs(kernel)) {
        state.SkipWithError("kernel not available here");
        return;
    }
    constexpr qsizetype size = 90;
    std::array<char16_t, size> from;
    for (qsizetype k = 0; k < size; ++k)
        from[std::size_t(k)] = char16_t(u'!' + k);
    std::array<char16_t, size> out;
    CrtRandom random(1);
    Shuffle::Draws draws;
    Shuffle::draw(size, draws, random);
    for (auto _ : state) {
        Shuffle::permute(from.data(), size, draws.data(), out.data(), kernel);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

// The floor: bytes below 180 mapped onto the 90 symbols, 16 per password.
template<typename Fill>
void floorPasswords(benchmark::State &state, Fill fill)
{
    static constexpr char symbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "0123456789~!@#$%^&*()-_=+|/?.>,<[{]}:;";
    std::array<quint32, 1024> block{};
    const auto *bytes = reinterpret_cast<const unsigned char *>(block.data());
    std::size_t used = sizeof block;
    char password[16];
    for (auto _ : state) {
        for (char &c : password) {
            unsigned b;
            do {
                if (used == sizeof block) {
                    fill(block);
                    used = 0;
                }
                b = bytes[used++];
            } while (b >= 180);
            c = symbols[b % 90];
        }
        benchmark::DoNotOptimize(password);
        benchmark::ClobberMemory();
    }
}

void fillFromGetrandom(std::array<quint32, 1024> &block)
{
    auto *out = reinterpret_cast<char *>(block.data());
    std::size_t filled = 0;
    while (filled < sizeof block) {
        const ssize_t n = getrandom(out + filled, sizeof block - filled, 0);
        if (n > 0)
            filled += std::size_t(n);
    }
}

void fillFromQt(std::array<quint32, 1024> &block)
{
    QRandomGenerator::system()->fillRange(block.data(), qsizetype(block.size()));
}

// Remembers every result, so the ratios can be printed after the usual table.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median, reported last, replaces single runs.
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_ns[run.run_name.str()] = run.GetAdjustedRealTime();
            if (run.aggregate_name == "stddev")
                m_spread[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }

    void printRatios() const
    {
        const auto floorOf = [this](const char *name) {
            const auto it = m_ns.find(name);
            return it == m_ns.end() ? 0.0 : it->second;
        };
        const double getrandomFloor = floorOf("floor/getrandom");
        const double qtFloor = floorOf("floor/qt_system");
        if (getrandomFloor <= 0 || qtFloor <= 0)
            return;
        std::printf("\n%-28s %12s %10s %12s %12s\n", "per password (median)", "ns", "stddev",
                    "x getrandom", "x Qt floor");
        for (const auto &[name, ns] : m_ns) {
            const auto spread = m_spread.find(name);
            std::printf("%-28s %12.0f %10.0f %12.1f %12.1f\n", name.c_str(), ns,
                        spread == m_spread.end() ? 0.0 : spread->second, ns / getrandomFloor,
                        ns / qtFloor);
        }
    }

private:
    std::map<std::string, double> m_ns;
    std::map<std::string, double> m_spread;
};

} // namespace

int main(int argc, char **argv)
{
    const std::pair<const char *, Options> cases[]
        = {{"defaults", Options{}},
           {"every_kind_16", Options{.special = true, .length = 16, .exclusions = {}}},
           {"length_999", Options{.length = 999}},
           {"pattern_aa11AA@1a", Options{.pattern = u"aa11AA@1a"_s}}};
    for (const auto &[name, options] : cases) {
        benchmark::RegisterBenchmark((std::string(name) + "/crt").c_str(),
                                     generatePasswords<CrtRandom>, options)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((std::string(name) + "/system").c_str(),
                                     generatePasswords<SystemRandom>, options)
            ->Unit(benchmark::kNanosecond);
    }
    benchmark::RegisterBenchmark("shuffle_90/positions", shuffleKernel, Shuffle::Kernel::Positions)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("shuffle_90/bits", shuffleKernel, Shuffle::Kernel::Bits)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("floor/getrandom", floorPasswords<decltype(&fillFromGetrandom)>,
                                 &fillFromGetrandom)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("floor/qt_system", floorPasswords<decltype(&fillFromQt)>,
                                 &fillFromQt)
        ->Unit(benchmark::kNanosecond);

    // Repetitions in random interleaved order, so that the ratios to the floors compare runs
    // made side by side; flags given on the command line come later and win.
    std::vector<char *> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    char minTime[] = "--benchmark_min_time=0.1";
    args.insert(args.begin() + 1, {repetitions, interleaving, aggregates, minTime});
    argc = int(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
