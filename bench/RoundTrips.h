#pragma once

#include <filesystem>

#include <benchmark/benchmark.h>

namespace velmoria::bench {

// What a round trip's save does to the note.
enum class Change {
    None,     // the flags are set as they are: the file is rewritten, no backup is needed
    Flipped,  // the flags change every time: the replaced content is backed up first
};

// Loads a note, sets the flags of all four corps and saves it, through the core.
void CoreRoundTrip(benchmark::State& state, const std::filesystem::path& root, Change change);

// The floor: the least a safe save of the same file can do, straight on the system calls; with a
// backup, the same again for one more file in a folder of its own.
void MinimalRoundTrip(benchmark::State& state, const std::filesystem::path& root, Change change);

}  // namespace velmoria::bench
