#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "FileSystem.h"
#include "LocalTime.h"
#include "Notes.h"

namespace velmoria::test {

// The notes of a test's folder, which is there: a folder that cannot be entered throws, failing the
// test. The tests that open a folder that is not there call Notes::Open themselves.
inline Notes OpenNotes(const std::string& folder, FileSystem& files, Clock clock) {
    NoteResult<Notes> notes = Notes::Open({files, std::move(clock)}, folder);
    if (!notes) throw std::runtime_error(notes.message().text);
    return std::move(*notes);
}

// On the system's own files, at the machine's time.
inline Notes OpenNotes(const std::string& folder) { return OpenNotes(folder, NativeFileSystem(), CurrentLocalTime); }

// On `files`, at the machine's time.
inline Notes OpenNotes(const std::string& folder, FileSystem& files) {
    return OpenNotes(folder, files, CurrentLocalTime);
}

}  // namespace velmoria::test
