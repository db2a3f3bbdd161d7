#pragma once

#include <string>

#include "FileError.h"

namespace velmoria::cli {

// The kind of failure in words, after the file's full path when the failure names one.
std::string FileErrorText(const FileError& error);

}  // namespace velmoria::cli
