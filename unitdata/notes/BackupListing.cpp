#include "BackupListing.h"

#include <algorithm>

#include "BackupNames.h"

namespace velmoria {
namespace {

bool OlderFirst(const BackupFile& a, const BackupFile& b) { return ParseBackupName(a.name) < ParseBackupName(b.name); }

}  // namespace

std::vector<BackupFile> BackupsIn(Folder& backups, std::optional<NoteSlot> slot) {
    std::vector<BackupFile> found;
    for (std::string& name : backups.ListFiles()) {
        const std::optional<NoteSlot> owner = BackupSlot(name);
        if (!owner || (slot && *owner != *slot)) continue;
        found.push_back({*owner, std::move(name)});
    }
    std::ranges::sort(found, OlderFirst);
    return found;
}

}  // namespace velmoria
