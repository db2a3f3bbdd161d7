// The notes' backups: listing them and reading one.
#include "BackupListing.h"
#include "FileError.h"
#include "Notes.h"
#include "WholeImage.h"

namespace velmoria {

// An absent backup folder, or a file of that name, gives an empty list and not a message. A folder
// that will not open and a listing that throws FileError both end in the last return.
NoteResult<std::vector<BackupFile>> Notes::ListBackups(std::optional<NoteSlot> slot) {
    const EntryInfo entry = folder_->Inspect(kBackupFolder);
    if (!entry.exists || !entry.directory) return std::vector<BackupFile>{};
    const std::unique_ptr<Folder> backups = folder_->OpenSubfolder(kBackupFolder);
    try {
        if (backups) return BackupsIn(*backups, slot);
    } catch (const FileError&) {
        // Windows opens any folder, and refuses only its listing.
    }
    return FolderUnreadableMessage(folder_->FullPath(kBackupFolder));
}

NoteResult<UnitImage> Notes::ReadBackup(const BackupFile& backup) {
    // BackupSlot gives nothing for a name that is no backup's, and an empty optional equals no
    // slot, so such a name is refused here too.
    if (BackupSlot(backup.name) != backup.slot) return BackupOfOtherNoteMessage(backup.name, backup.slot);
    const std::unique_ptr<Folder> backups = folder_->OpenSubfolder(kBackupFolder);
    const EntryInfo entry = backups ? backups->Inspect(backup.name) : EntryInfo{};
    if (!entry.exists) return BackupMissingMessage(backup.name);
    if (entry.directory || entry.special) return BackupNotAFileMessage(backup.name);
    std::unique_ptr<ReadableFile> file = backups->OpenForReading(backup.name);
    if (!file) return OpenRefusedMessage();
    const std::optional<UnitImage> content = ReadWholeImage(*file, backups->FullPath(backup.name));
    if (!content) {
        // The size is taken before the reset, which lets go of the file so that it is not held
        // while the message is shown.
        const std::uint64_t size = file->Size();
        file.reset();
        return BackupWrongSizeMessage(backup.name, size);
    }
    return *content;
}

}  // namespace velmoria
