#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BackupFolder.h"
#include "BackupNames.h"
#include "BackupPruning.h"
#include "FileSystem.h"
#include "NoteMessages.h"
#include "NoteSlot.h"
#include "UnitImage.h"

namespace velmoria {

// Every save keeps the content it replaces in kBackupFolder, under a name BackupNames.h describes;
// what it keeps of a note's backups BackupPruning.h says.

// One backup file, named inside kBackupFolder.
struct BackupFile {
    NoteSlot slot = 0;
    std::string name;

    friend bool operator==(const BackupFile&, const BackupFile&) = default;
};

// Backups' contents that an operation has read already, by name, so that it reads none twice.
using KnownBackups = std::map<std::string, UnitImage>;

// The backups in `directory`'s backup folder, of one note or of every note: by note, each note's
// oldest first; none when there is no backup folder. A folder that cannot be entered or read is
// reported through `sink`, and the call returns nothing.
std::optional<std::vector<BackupFile>> ListBackups(const std::string& directory, std::optional<NoteSlot> slot,
                                                   const MessageSink& sink, FileSystem& fs = NativeFileSystem());

// Reads one backup whole. A missing backup, one that is no file or not 14000 bytes, is reported
// through `sink` and the call returns false with `image` unchanged.
bool ReadBackup(const std::string& directory, const BackupFile& backup, UnitImage& image, const MessageSink& sink,
                FileSystem& fs = NativeFileSystem());

// The backups of one note, or of every note, in the backup folder `backups`, by note, each note's
// oldest first.
std::vector<BackupFile> BackupsIn(Folder& backups, std::optional<NoteSlot> slot);

}  // namespace velmoria
