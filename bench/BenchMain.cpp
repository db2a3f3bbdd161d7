// Runs the round trips interleaved in random order, many times over, and prints each core round
// trip's median time over its floor's as "figure <name> <value>" for tools/bench.sh. Usage:
//   velmoria_bench [benchmark flags] [work folder]
// The work folder should lie on the disk being measured; it defaults to the temporary folder.
#include <array>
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

// Each figure is the core's median round trip over its floor's.
struct Figure {
    const char* name;
    velmoria::bench::Change change;
    const char* core;
    const char* floor;
};

constexpr std::array<Figure, 2> kFigures = {{
    {"note_round_trip_ratio", velmoria::bench::Change::None, "note_round_trip/core", "note_round_trip/floor"},
    {"backup_round_trip_ratio", velmoria::bench::Change::Flipped, "backup_round_trip/core", "backup_round_trip/floor"},
}};

using RoundTrip = void (*)(benchmark::State&, const std::filesystem::path&, velmoria::bench::Change);

void Register(const char* name, RoundTrip roundTrip, const std::filesystem::path& root,
              velmoria::bench::Change change) {
    // Waiting for the disk is the cost being measured, so wall-clock time is what counts.
    benchmark::RegisterBenchmark(name, roundTrip, root, change)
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
    const std::filesystem::path root =
        (count == 2 ? std::filesystem::path(args[1]) : std::filesystem::temp_directory_path()) / "velmoria-bench";

    for (const Figure& figure : kFigures) {
        Register(figure.core, velmoria::bench::CoreRoundTrip, root, figure.change);
        Register(figure.floor, velmoria::bench::MinimalRoundTrip, root, figure.change);
    }
    velmoria::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(root, ignored);

    int status = 0;
    for (const Figure& figure : kFigures) {
        const auto core = reporter.MedianRealTime(figure.core);
        const auto floor = reporter.MedianRealTime(figure.floor);
        if (!core || !floor || *floor <= 0) {
            std::fprintf(stderr, "%s: the round trips did not both run\n", figure.name);
            status = 1;
            continue;
        }
        std::printf("figure %s %.3f\n", figure.name, *core / *floor);
    }
    return status;
}
