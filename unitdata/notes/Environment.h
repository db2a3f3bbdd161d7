#pragma once

#include "FileSystem.h"
#include "LocalTime.h"

namespace velmoria {

// What the notes are handed of the machine they run on: its files and its clock, the local time
// that names backups. Tests hand in their own of either.
struct Environment {
    FileSystem& files;
    Clock clock;
};

// The machine's own file system and local time.
inline Environment NativeEnvironment() { return {NativeFileSystem(), CurrentLocalTime}; }

}  // namespace velmoria
