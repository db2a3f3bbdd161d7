#pragma once

#include <optional>
#include <vector>

#include "Backups.h"
#include "FileSystem.h"
#include "NoteResult.h"
#include "NoteSlot.h"
#include "UnitImage.h"

namespace velmoria {

// The notes' own: how the backups and a save's backups find them. Callers list through Notes.

// The backups of one note, or of every note, in the backup folder `backups`, by note, each note's
// oldest first. A listing that fails throws FileError.
std::vector<BackupFile> BackupsIn(Folder& backups, std::optional<NoteSlot> slot);

// The one way a backup of the note it names is read, whoever reads it: its content, or why it is
// none a restore could put back (missing, no file, refused, not 14000 bytes). A read that fails
// after the open throws FileError; each reader says what that means to it (Notes.h).
NoteResult<UnitImage> ReadBackupIn(Folder& backups, const BackupFile& backup);

}  // namespace velmoria
