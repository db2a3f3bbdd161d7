#pragma once

#include <optional>
#include <string>

#include "FileSystem.h"
#include "LocalTime.h"
#include "NoteMessages.h"
#include "NoteSlot.h"
#include "Restored.h"

namespace velmoria {

// Puts a backup back into the note's file through the same safe save as any other, so the content
// it replaces is backed up first: the newest backup of the note whose content differs from the
// file's, or the one named. Restoring twice therefore undoes the first restore, and a restore cut
// short finishes when run again. A backup of another note, a missing one or one of the wrong size
// is refused through `sink` with nothing written.
// A note file that is missing, or is no unit file as its length is not 14000 bytes, is what a
// backup is most needed for: the backup (the newest, unless one is named) is put in its place, the
// content it replaces first kept as RecreateSlot (NoteFile.h) says.
std::optional<Restored> RestoreSlot(const std::string& directory, NoteSlot slot, std::optional<std::string> backupName,
                                    const MessageSink& sink, FileSystem& fs = NativeFileSystem(),
                                    const Clock& clock = CurrentLocalTime);

}  // namespace velmoria
