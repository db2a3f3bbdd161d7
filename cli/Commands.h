#pragma once

#include <ostream>
#include <span>
#include <string>

#include "Environment.h"
#include "ExitStatus.h"

namespace velmoria::cli {

// Runs one command line, given as the UTF-8 words after the program's name, writing UTF-8 to the
// two streams, on the files and clock of `environment`; returns the exit status.
int Run(std::span<const std::string> words, std::ostream& out, std::ostream& err, const Environment& environment);

}  // namespace velmoria::cli
