#pragma once

#include <string>

#include "Arguments.h"
#include "FileSystem.h"
#include "Streams.h"

namespace velmoria::cli {

// Does what the window's change command does after the named check boxes were toggled: each
// corps's flags as shown, with the changes, written into every unit of the corps, then a safe
// save. The note is held from its read to the swap; a note that cannot be read is left untouched.
ExitStatus RunSet(const Arguments& arguments, const std::string& directory, const Streams& streams, FileSystem& fs);

}  // namespace velmoria::cli
