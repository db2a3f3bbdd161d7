#pragma once

#include <string>

#include "Arguments.h"
#include "FileSystem.h"
#include "Streams.h"

namespace velmoria::cli {

// Puts the newest backup of the note (or the named one) back through the core's safe save, which
// backs up the content it replaces first, then shows the note as it now is, as set does.
ExitStatus RunRestore(const Arguments& arguments, const std::string& directory, const Streams& streams, FileSystem& fs);

}  // namespace velmoria::cli
