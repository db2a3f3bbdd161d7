#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace velmoria::bench {

// Prints the usual console table and keeps each benchmark's median wall-clock time per iteration,
// so that figures comparing two benchmarks of the same run can be worked out afterwards.
class MedianReporter final : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override;

    // In the benchmark's time unit; nothing when it did not run or failed.
    std::optional<double> MedianRealTime(const std::string& benchmark) const;

private:
    std::map<std::string, double> medians_;
};

}  // namespace velmoria::bench
