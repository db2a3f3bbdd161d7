#include "Backups.h"

#include <algorithm>

#include "FileError.h"
#include "NoteFile.h"
#include "WholeImage.h"

namespace velmoria {
namespace {

bool OlderFirst(const BackupFile& a, const BackupFile& b) { return ParseBackupName(a.name) < ParseBackupName(b.name); }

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

bool NewestHolds(Folder& backups, const std::vector<BackupFile>& existing, const UnitImage& content) {
    if (existing.empty()) return false;
    const std::string& newest = existing.back().name;
    try {
        const std::unique_ptr<HeldFile> file = backups.OpenForReading(newest);
        return file && ReadWholeImage(*file, backups.FullPath(newest)) == content;
    } catch (const FileError&) {
        return false;  // an unreadable backup holds nothing: a new one is made
    }
}

// Writes the backup under a temporary name, flushes it and gives it the first free name after the
// note's newest backup. Returns the name.
std::string WriteBackup(Folder& backups, NoteSlot slot, const std::vector<BackupFile>& existing,
                        const UnitImage& content, const LocalTime& time) {
    const std::string temp = ReplacementName(NoteFileName(slot));
    std::unique_ptr<ReplacementFile> out = backups.CreateWritable(temp);
    out->Write(content);
    out->Flush();
    out->Close();
    const std::optional<BackupName> newest = existing.empty() ? std::nullopt : ParseBackupName(existing.back().name);
    std::optional<BackupName> name = NextBackupName(slot, newest, time);
    while (name && !backups.RenameIfFree(temp, FormatBackupName(*name))) name = NextBackupName(slot, name, time);
    // Only a name written by hand, at the last second of the year 9999, leaves none after it.
    if (!name) throw FileError(FileErrorKind::Generic, backups.FullPath(temp), 0);
    return FormatBackupName(*name);
}

// A backup a restore may put back, with its content.
struct Chosen {
    std::string name;
    UnitImage content{};
};

std::optional<Chosen> ReadChosen(const std::string& directory, NoteSlot slot, const std::string& name,
                                 const MessageSink& sink, FileSystem& fs) {
    Chosen chosen{name};
    if (!ReadBackup(directory, {slot, name}, chosen.content, sink, fs)) return std::nullopt;
    return chosen;
}

// The backups a restore may put back, the first choice first: the one named, or else every backup
// of the note from the newest on.
std::optional<std::vector<std::string>> Candidates(const std::string& directory, NoteSlot slot,
                                                   const std::optional<std::string>& backupName,
                                                   const MessageSink& sink, FileSystem& fs) {
    if (backupName) return std::vector<std::string>{*backupName};
    const std::optional<std::vector<BackupFile>> listed = ListBackups(directory, slot, sink, fs);
    if (!listed) return std::nullopt;
    if (listed->empty()) {
        sink(NoBackupMessage(slot));
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (auto backup = listed->rbegin(); backup != listed->rend(); ++backup) names.push_back(backup->name);
    return names;
}

}  // namespace

std::optional<std::vector<BackupFile>> ListBackups(const std::string& directory, std::optional<NoteSlot> slot,
                                                   const MessageSink& sink, FileSystem& fs) {
    const std::unique_ptr<Folder> folder = fs.Enter(directory);
    if (!folder) {
        sink(FolderUnavailableMessage(directory));
        return std::nullopt;
    }
    const EntryInfo entry = folder->Inspect(kBackupFolder);
    if (!entry.exists || !entry.directory) return std::vector<BackupFile>{};
    const std::unique_ptr<Folder> backups = folder->OpenSubfolder(kBackupFolder);
    if (!backups) {
        sink(FolderUnreadableMessage(folder->FullPath(kBackupFolder)));
        return std::nullopt;
    }
    return BackupsIn(*backups, slot);
}

bool ReadBackup(const std::string& directory, const BackupFile& backup, UnitImage& image, const MessageSink& sink,
                FileSystem& fs) {
    if (BackupSlot(backup.name) != backup.slot) {
        sink(BackupOfOtherNoteMessage(backup.name, backup.slot));
        return false;
    }
    const std::unique_ptr<Folder> folder = fs.Enter(directory);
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
    std::unique_ptr<HeldFile> file = backups->OpenForReading(backup.name);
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

std::optional<Restored> RestoreSlot(const std::string& directory, NoteSlot slot, std::optional<std::string> backupName,
                                    const MessageSink& sink, FileSystem& fs, const Clock& clock) {
    const std::optional<std::vector<std::string>> candidates = Candidates(directory, slot, backupName, sink, fs);
    if (!candidates) return std::nullopt;
    // The first choice is read before the note, so that a refusal names what is wrong with the backup.
    std::optional<Chosen> chosen = ReadChosen(directory, slot, candidates->front(), sink, fs);
    if (!chosen) return std::nullopt;
    UnitImage current{};
    if (!LoadSlot(directory, slot, current, sink, fs)) return std::nullopt;
    // Past the backups that hold what the note holds already (the restore before this one, or
    // one cut short after its backup), to the newest that would change it.
    for (std::size_t i = 1; i < candidates->size() && chosen->content == current; ++i) {
        std::optional<Chosen> older = ReadChosen(directory, slot, (*candidates)[i], sink, fs);
        if (!older) return std::nullopt;
        if (older->content != current) chosen = std::move(older);
    }
    if (chosen->content == current) return Restored{chosen->name, false};
    // Saved only while the file still holds what was read above, as another program may have
    // written it since.
    if (!SaveSlot(directory, slot, chosen->content, current, sink, fs, clock)) return std::nullopt;
    return Restored{chosen->name, true};
}

std::optional<NoteMessage> SaveBackups::KeepBeforeSwap(const UnitImage& replaced, const UnitImage& replacement,
                                                       const Clock& clock) {
    const std::string temp = ReplacementName(NoteFileName(slot_));
    if (replaced == replacement) {
        // Nothing to keep; only what a killed save left half-made goes.
        if (const std::unique_ptr<Folder> backups = folder_.OpenSubfolder(kBackupFolder)) backups->Remove(temp);
        return std::nullopt;
    }
    const EntryInfo entry = folder_.Inspect(kBackupFolder);
    if (entry.exists && !entry.directory) return BackupFailedMessage(slot_, BackupFolderIsFileReason());
    try {
        backups_ = folder_.MakeSubfolder(kBackupFolder);
        backups_->Remove(temp);
        listed_ = BackupsIn(*backups_, slot_);
        if (!NewestHolds(*backups_, listed_, replaced)) {
            listed_.push_back({slot_, WriteBackup(*backups_, slot_, listed_, replaced, clock())});
        }
        // The swap may rely on the backup only once its name and its folder's name are on disk: a
        // save killed before it flushed them leaves them in the system's cache alone.
        backups_->FlushNames();
        folder_.FlushNames();
        return std::nullopt;
    } catch (const FileError& error) {
        if (backups_) backups_->Remove(temp);
        if (!entry.exists) folder_.RemoveEmptySubfolder(kBackupFolder);
        return BackupFailedMessage(slot_, DescribeFileError(error));
    }
}

void SaveBackups::PruneAfterSwap() noexcept {
    if (listed_.size() <= 1 + kNewestBackupsKept) return;
    const auto between = std::ranges::subrange(listed_.begin() + 1, listed_.end() - kNewestBackupsKept);
    for (const BackupFile& backup : between) backups_->Remove(backup.name);
}

}  // namespace velmoria
