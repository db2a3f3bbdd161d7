/*
 * Picks one counter's medians out of the library's aggregate rows as they pass to the console, for
 * lookup after the run.
 */
#include "MedianReporter.h"

namespace velmoria::bench {

void MedianReporter::ReportRuns(const std::vector<Run>& reports) {
    for (const Run& run : reports) {
        if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
        const auto counter = run.counters.find(counter_);
        // Keyed by function name alone, so a later median under the same name replaces the earlier
        // one.
        if (counter != run.counters.end()) medians_[run.run_name.function_name] = counter->second.value;
    }
    ConsoleReporter::ReportRuns(reports);
}

std::optional<double> MedianReporter::Median(const std::string& benchmark) const {
    const auto found = medians_.find(benchmark);
    if (found == medians_.end()) return std::nullopt;
    return found->second;
}

}  // namespace velmoria::bench
