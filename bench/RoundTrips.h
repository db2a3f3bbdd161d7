#pragma once

#include <filesystem>

#include <benchmark/benchmark.h>

namespace velmoria::bench {

// Loads a note, sets the flags of all four corps and saves it, through the core.
void CoreRoundTrip(benchmark::State& state, const std::filesystem::path& root);

// The floor: the least a safe save of the same file can do, straight on the system calls.
void MinimalRoundTrip(benchmark::State& state, const std::filesystem::path& root);

}  // namespace velmoria::bench
