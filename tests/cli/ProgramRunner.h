#pragma once

#include <filesystem>

#include "CliFixture.h"

namespace velmoria::cli::test {

// The built velmoria-cli.
std::filesystem::path ProgramPath();

// Runs the built velmoria-cli as a process with the given words and returns its exit status and
// what it wrote to its standard output and error.
Outcome RunProgram(const Words& words);

}  // namespace velmoria::cli::test
