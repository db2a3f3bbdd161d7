#pragma once

#include <span>

namespace velmoria {

// The programs live in the game's folder, which players fill from archives they download; Windows
// looks for a library in the program's own folder before its system folder unless told otherwise.

// Makes the system look for the libraries this process loads by name in the system folder only.
// Each program does this before anything else. A Windows 7 without the update that brought the call
// (KB2533623) cannot leave the program's folder out; there only the current folder goes.
void RestrictLibrarySearch();

// Loads each of `names` from the system folder by its full path, and keeps it: a later load by name
// finds the one already loaded, whatever folder the loader would have searched. One the system lacks
// is passed over.
void LoadSystemLibraries(std::span<const wchar_t* const> names);

}  // namespace velmoria
