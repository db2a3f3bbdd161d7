// Runs the core's round trips and the floor's by turns, many times over, and prints the median
// over the repetitions of each repetition's core median over its floor median as
// "figure <name> <value>" for tools/bench.sh. Usage:
//   velmoria_bench [benchmark flags] [work folder]
// The work folder should lie on the disk being measured; it defaults to the temporary folder.
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "MedianReporter.h"
#include "RoundTrips.h"

namespace {

constexpr int kRepetitions = 15;
constexpr double kMinSecondsPerRepetition = 0.3;

// Each figure is the core's round trip over its floor's, from one benchmark that runs both.
struct Figure {
    const char* name;
    velmoria::bench::Change change;
    const char* benchmark;
};

constexpr std::array<Figure, 2> kFigures = {{
    {"note_round_trip_ratio", velmoria::bench::Change::None, "note_round_trip"},
    {"backup_round_trip_ratio", velmoria::bench::Change::Flipped, "backup_round_trip"},
}};

void Register(const Figure& figure, const std::filesystem::path& root) {
    // Waiting for the disk is the cost being measured, so wall-clock time is what counts.
    benchmark::RegisterBenchmark(figure.benchmark, velmoria::bench::PairedRoundTrips, root, figure.change)
        ->Repetitions(kRepetitions)
        ->MinTime(kMinSecondsPerRepetition)
        ->ReportAggregatesOnly(true)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    // Interleaving spreads the machine's slow and quick spells over both figures alike; flags given
    // on the command line come later and win.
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

    for (const Figure& figure : kFigures) Register(figure, root);
    velmoria::bench::MedianReporter reporter(velmoria::bench::kRatioCounter);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(root, ignored);

    int status = 0;
    for (const Figure& figure : kFigures) {
        const std::optional<double> ratio = reporter.Median(figure.benchmark);
        if (!ratio) {
            std::fprintf(stderr, "%s: the round trips did not both run\n", figure.name);
            status = 1;
            continue;
        }
        std::printf("figure %s %.3f\n", figure.name, *ratio);
    }
    return status;
}
