#pragma once

#include "CliFixture.h"

namespace velmoria::cli::test {

// Runs the built velmoria-cli as a process with the given words, its standard output and error
// going to files, and returns its exit status and what it wrote.
Outcome RunProgram(const Words& words);

}  // namespace velmoria::cli::test
