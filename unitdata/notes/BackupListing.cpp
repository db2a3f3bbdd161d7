// The notes' backups, found: the backup folder listed, and one backup read.
#include "BackupListing.h"

#include <algorithm>

#include "BackupNames.h"
#include "Notes.h"
#include "WholeImage.h"

namespace velmoria {
namespace {

// Parsed names are compared because plain text would misorder them: "-10" sorts before "-2", and
// "-2.DAT" before the unnumbered ".DAT".
bool OlderFirst(const BackupFile& a, const BackupFile& b) { return ParseBackupName(a.name) < ParseBackupName(b.name); }

}  // namespace

std::vector<BackupFile> BackupsIn(Folder& backups, std::optional<NoteSlot> slot) {
    std::vector<BackupFile> found;
    for (std::string& name : backups.ListFiles()) {
        const std::optional<NoteSlot> owner = BackupSlot(name);
        // Names that do not parse, such as those with the "-damaged" mark, have no owner and are
        // skipped. An empty `slot` accepts every note.
        if (!owner || (slot && *owner != *slot)) continue;
        found.push_back({*owner, std::move(name)});
    }
    std::ranges::sort(found, OlderFirst);
    return found;
}

NoteResult<UnitImage> ReadBackupIn(Folder& backups, const BackupFile& backup) {
    const EntryInfo entry = backups.Inspect(backup.name);
    if (!entry.exists) return BackupMissingMessage(backup.name);
    if (entry.directory || entry.special) return BackupNotAFileMessage(backup.name);
    std::unique_ptr<ReadableFile> file = backups.OpenForReading(backup.name);
    if (!file) return OpenRefusedMessage();
    const std::optional<UnitImage> content = ReadWholeImage(*file, backups.FullPath(backup.name));
    if (content) return *content;
    // The size has to be taken before reset() destroys the file object.
    const std::uint64_t size = file->Size();
    file.reset();
    return BackupWrongSizeMessage(backup.name, size);
}

NoteResult<std::vector<BackupFile>> Notes::ListBackups(std::optional<NoteSlot> slot) {
    const EntryInfo entry = folder_->Inspect(kBackupFolder);
    // No backup folder means an empty list, not an error.
    if (!entry.exists || !entry.directory) return std::vector<BackupFile>{};
    const std::string folder = folder_->FullPath(kBackupFolder);
    const std::unique_ptr<Folder> backups = folder_->OpenSubfolder(kBackupFolder);
    // Windows opens any folder, and refuses only its listing.
    if (!backups) return FolderUnreadableMessage(folder);
    // BackupsIn runs inside FileErrorSaid, so a FileError from the listing becomes a message
    // naming the folder; the error's own text is dropped.
    const auto list = [&]() -> NoteResult<std::vector<BackupFile>> { return BackupsIn(*backups, slot); };
    const auto unreadable = [&](const std::string&) -> NoteResult<std::vector<BackupFile>> {
        return FolderUnreadableMessage(folder);
    };
    return FileErrorSaid(list, unreadable);
}

NoteResult<UnitImage> Notes::ReadBackup(const BackupFile& backup) {
    // A name that does not parse gives an empty optional, which never equals a slot, so it is
    // turned away here too.
    if (BackupSlot(backup.name) != backup.slot) return BackupOfOtherNoteMessage(backup.name, backup.slot);
    const std::unique_ptr<Folder> backups = folder_->OpenSubfolder(kBackupFolder);
    if (!backups) return BackupMissingMessage(backup.name);
    // A FileError from the read passes through to the caller; ReadToCompare, for one, turns it
    // into a message.
    return ReadBackupIn(*backups, backup);
}

}  // namespace velmoria
