#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace velmoria::bench {

// Prints the usual console table and keeps, for each benchmark, the median over its repetitions of
// one of its counters.
class MedianReporter final : public benchmark::ConsoleReporter {
public:
    explicit MedianReporter(std::string counter) : ConsoleReporter(OO_Tabular), counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& reports) override;

    // Nothing when the benchmark did not run, failed or did not set the counter.
    std::optional<double> Median(const std::string& benchmark) const;

private:
    std::string counter_;
    std::map<std::string, double> medians_;
};

}  // namespace velmoria::bench
