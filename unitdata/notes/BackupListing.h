#pragma once

#include <optional>
#include <vector>

#include "Backups.h"
#include "FileSystem.h"
#include "NoteSlot.h"

namespace velmoria {

// The notes' own: how the backups and a save's backups find them. Callers list through Notes.

// The backups of one note, or of every note, in the backup folder `backups`, by note, each note's
// oldest first.
std::vector<BackupFile> BackupsIn(Folder& backups, std::optional<NoteSlot> slot);

}  // namespace velmoria
