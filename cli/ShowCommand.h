#pragma once

#include <string>

#include "Arguments.h"
#include "FileSystem.h"
#include "Streams.h"

namespace velmoria::cli {

// Reads each note asked for and shows its corps; a note that cannot be read is reported and the
// others are still shown. `directory` is absolute, as every note's read makes it current anew.
ExitStatus RunShow(const Arguments& arguments, const std::string& directory, const Streams& streams,
                   FileSystem& fs);

}  // namespace velmoria::cli
