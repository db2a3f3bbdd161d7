#pragma once

#include <filesystem>

#include <benchmark/benchmark.h>

namespace velmoria::bench {

// What a round trip's save does to the note.
enum class Change {
    None,     // the flags are set as they are: the file is rewritten, no backup is needed
    Flipped,  // the flags change every time: the replaced content is backed up first
};

// Round trips through the core (a note loaded, the flags of all four corps set, the note saved)
// and round trips of the floor (the least a safe save of the same file can do, straight on the
// system calls; with a backup, the same again for one more file in a folder of its own), by turns,
// each timed on its own. Sets the counters core_us and floor_us, the median of each, and
// kRatioCounter, the first over the second.
void PairedRoundTrips(benchmark::State& state, const std::filesystem::path& root, Change change);

inline constexpr const char* kRatioCounter = "core/floor";

}  // namespace velmoria::bench
