#include "Backups.h"

#include <algorithm>

#include "FileError.h"
#include "WholeImage.h"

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

std::optional<std::vector<BackupFile>> ListBackups(const std::string& directory, std::optional<NoteSlot> slot,
                                                   const MessageSink& sink, FileSystem& fs) {
    const std::unique_ptr<GameFolder> folder = fs.Enter(directory);
    if (!folder) {
        sink(FolderUnavailableMessage(directory));
        return std::nullopt;
    }
    const EntryInfo entry = folder->Inspect(kBackupFolder);
    if (!entry.exists || !entry.directory) return std::vector<BackupFile>{};
    const std::unique_ptr<Folder> backups = folder->OpenSubfolder(kBackupFolder);
    try {
        if (backups) return BackupsIn(*backups, slot);
    } catch (const FileError&) {
        // Windows opens any folder, and refuses only its listing.
    }
    sink(FolderUnreadableMessage(folder->FullPath(kBackupFolder)));
    return std::nullopt;
}

bool ReadBackup(const std::string& directory, const BackupFile& backup, UnitImage& image, const MessageSink& sink,
                FileSystem& fs) {
    if (BackupSlot(backup.name) != backup.slot) {
        sink(BackupOfOtherNoteMessage(backup.name, backup.slot));
        return false;
    }
    const std::unique_ptr<GameFolder> folder = fs.Enter(directory);
    if (!folder) {
        sink(FolderUnavailableMessage(directory));
        return false;
    }
    const std::unique_ptr<Folder> backups = folder->OpenSubfolder(kBackupFolder);
    const EntryInfo entry = backups ? backups->Inspect(backup.name) : EntryInfo{};
    if (!entry.exists) {
        sink(BackupMissingMessage(backup.name));
        return false;
    }
    if (entry.directory || entry.special) {
        sink(BackupNotAFileMessage(backup.name));
        return false;
    }
    std::unique_ptr<ReadableFile> file = backups->OpenForReading(backup.name);
    if (!file) {
        sink(OpenRefusedMessage());
        return false;
    }
    const std::optional<UnitImage> content = ReadWholeImage(*file, backups->FullPath(backup.name));
    if (!content) {
        const std::uint64_t size = file->Size();
        file.reset();
        sink(BackupWrongSizeMessage(backup.name, size));
        return false;
    }
    image = *content;
    return true;
}

}  // namespace velmoria
