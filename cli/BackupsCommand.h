#pragma once

#include <string>

#include "Arguments.h"
#include "FileSystem.h"
#include "Streams.h"

namespace velmoria::cli {

// Lists each note's backups (or one note's), oldest first, each with its corps as show gives them;
// a backup that cannot be read is reported as show reports an unreadable note.
ExitStatus RunBackups(const Arguments& arguments, const std::string& directory, const Streams& streams, FileSystem& fs);

}  // namespace velmoria::cli
