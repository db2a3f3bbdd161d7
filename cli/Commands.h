#pragma once

#include <ostream>
#include <span>
#include <string>

#include "ExitStatus.h"
#include "FileSystem.h"

namespace velmoria::cli {

// Runs one command line, given as the UTF-8 words after the program's name, writing UTF-8 to the
// two streams; returns the exit status.
int Run(std::span<const std::string> words, std::ostream& out, std::ostream& err, FileSystem& fs = NativeFileSystem());

}  // namespace velmoria::cli
