#pragma once

#include <functional>
#include <string>

#include "FileSystem.h"
#include "LocalTime.h"
#include "NoteMessages.h"
#include "UnitImage.h"

namespace velmoria {

// Each operation makes `directory` current, finds the note's unit file there by its bare name and
// holds it exclusively for the whole transfer. A missing or refused file (or folder) is reported
// through `sink` and the call returns false with nothing changed; so is a save that could not write
// its new content, or whose swap the system failed to put on disk (the file then holds the new
// content, and the backup the old). An error reading the file after the open is thrown as
// FileError, with the file unchanged. A missing unit file is never created.

// Reads the note into `image`. A file that is not exactly 14000 bytes is refused.
bool LoadSlot(const std::string& directory, NoteSlot slot, UnitImage& image, const MessageSink& sink,
              FileSystem& fs = NativeFileSystem());

// Writes `image` as the note's new content, but only while the file still holds `loaded`, the
// content this program last read from or wrote to it. The new content is written beside the file,
// flushed and swapped in, so the file is always either the old content or the new one. The content
// it replaces is first kept as a backup (Backups.h), named by `clock`'s time; when that cannot be
// done, nothing is written and `sink` is told why.
bool SaveSlot(const std::string& directory, NoteSlot slot, const UnitImage& image, const UnitImage& loaded,
              const MessageSink& sink, FileSystem& fs = NativeFileSystem(), const Clock& clock = CurrentLocalTime);

// Reads the note, lets `edit` change it and saves it, holding the file from the read to the swap.
bool EditSlot(const std::string& directory, NoteSlot slot, const std::function<void(UnitImage&)>& edit,
              const MessageSink& sink, FileSystem& fs = NativeFileSystem(), const Clock& clock = CurrentLocalTime);

}  // namespace velmoria
