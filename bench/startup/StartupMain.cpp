// Times the start-up of a program against a floor program, by turns, and prints each one's median
// and the ratio of the program's median to the floor's as "figure startup_ratio <value>" for
// tools/bench.sh. Usage:
//   startup_driver RUNS PROGRAM FLOOR
// Each round starts both, one after the other, the order swapping every round so that neither
// always follows the other; a first round warms the caches up and is not counted.
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "TimedStart.h"

namespace {

constexpr int kWarmUpRounds = 1;

struct Contender {
    std::wstring program;
    std::vector<double> times;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One round: both contenders in the given order; false when one did not get ready.
bool RunRound(std::vector<Contender*> order, bool counted) {
    for (Contender* contender : order) {
        const std::optional<double> time = velmoria::bench::TimeStartUntilReady(contender->program);
        if (!time) return false;
        std::fprintf(stderr, "%-60ls %8.1f ms%s\n", contender->program.c_str(), *time, counted ? "" : " (warm-up)");
        if (counted) contender->times.push_back(*time);
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc == 4 ? std::wcstol(argv[1], nullptr, 10) : 0;
    if (runs < 1) {
        std::fprintf(stderr, "usage: startup_driver RUNS PROGRAM FLOOR\n");
        return 2;
    }
    Contender program{argv[2], {}};
    Contender floor{argv[3], {}};
    for (int round = 0; round < kWarmUpRounds + runs; ++round) {
        const bool programFirst = round % 2 == 0;
        if (!RunRound(programFirst ? std::vector{&program, &floor} : std::vector{&floor, &program},
                      round >= kWarmUpRounds)) {
            return 1;
        }
    }
    const double programMedian = Median(program.times);
    const double floorMedian = Median(floor.times);
    std::printf("median program %.1f ms\nmedian floor %.1f ms\nfigure startup_ratio %.3f\n", programMedian, floorMedian,
                programMedian / floorMedian);
    return 0;
}
