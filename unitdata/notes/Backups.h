#pragma once

#include <map>
#include <string>

#include "BackupFolder.h"
#include "BackupNames.h"
#include "BackupPruning.h"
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

}  // namespace velmoria
