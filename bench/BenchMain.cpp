// Runs the round trips interleaved in random order, many times over, and prints the core's median
// time over the floor's as "figure <name> <value>" for tools/bench.sh. Usage:
//   velmoria_bench [benchmark flags] [work folder]
// The work folder should lie on the disk being measured; it defaults to the temporary folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "MedianReporter.h"
#include "RoundTrips.h"

namespace {

constexpr int kRepetitions = 15;
constexpr double kMinSecondsPerRepetition = 0.3;

constexpr const char* kCore = "note_round_trip/core";
constexpr const char* kFloor = "note_round_trip/floor";

void Register(const char* name, void (*roundTrip)(benchmark::State&, const std::filesystem::path&),
              const std::filesystem::path& root) {
    // Waiting for the disk is the cost being measured, so wall-clock time is what counts.
    benchmark::RegisterBenchmark(name, roundTrip, root)
        ->Repetitions(kRepetitions)
        ->MinTime(kMinSecondsPerRepetition)
        ->ReportAggregatesOnly(true)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    // Interleaving spreads the machine's slow and quick spells over both benchmarks alike; flags
    // given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (count > 2) {
        std::fprintf(stderr, "usage: %s [benchmark flags] [work folder]\n", args[0]);
        return 2;
    }
    // Absolute, because the core makes the note's folder the current one.
    const std::filesystem::path root = std::filesystem::absolute(
        count == 2 ? std::filesystem::path(args[1]) : std::filesystem::temp_directory_path()) / "velmoria-bench";

    Register(kCore, velmoria::bench::CoreRoundTrip, root);
    Register(kFloor, velmoria::bench::MinimalRoundTrip, root);
    velmoria::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(root, ignored);

    const auto core = reporter.MedianRealTime(kCore);
    const auto floor = reporter.MedianRealTime(kFloor);
    if (!core || !floor || *floor <= 0) {
        std::fprintf(stderr, "the round trips did not both run\n");
        return 1;
    }
    std::printf("figure note_round_trip_ratio %.3f\n", *core / *floor);
    return 0;
}
