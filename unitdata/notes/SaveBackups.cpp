#include "SaveBackups.h"

#include "BackupListing.h"
#include "FileError.h"

namespace velmoria {
namespace {

// The name under which a backup is written before it is renamed; what a killed save leaves.
std::string TemporaryBackupName(NoteSlot slot) { return TemporaryName(NoteFileName(slot)); }

// Writes `content` under the temporary name, flushes it and gives it the first free name of those
// `named` gives for the sequence numbers from 1 on. Returns the name.
std::string WriteUnderFreeName(Folder& backups, NoteSlot slot, std::span<const std::uint8_t> content,
                               const std::function<std::string(int)>& named) {
    const std::string temp = TemporaryBackupName(slot);
    std::unique_ptr<NewFile> out = backups.CreateWritable(temp);
    out->Write(content);
    out->Flush();
    out->Close();
    for (int sequence = 1;; ++sequence) {
        std::string name = named(sequence);
        if (backups.RenameIfFree(temp, name)) return name;
    }
}

// Writes the backup under the first free name after the note's newest backup. Returns the name.
std::string WriteBackup(Folder& backups, NoteSlot slot, const std::vector<BackupFile>& existing,
                        const UnitImage& content, const LocalTime& time) {
    const std::optional<BackupName> newest = existing.empty() ? std::nullopt : ParseBackupName(existing.back().name);
    // Called for the numbers 1, 2, ... in turn: each name is the one after the name before, which
    // was taken.
    std::optional<BackupName> next = NextBackupName(slot, newest, time);
    const auto named = [&](int) {
        // Only a name written by hand, at the last second of the year 9999, leaves none after it.
        if (!next) throw FileError(FileErrorKind::Generic, backups.FullPath(TemporaryBackupName(slot)), 0);
        const BackupName name = *next;
        next = NextBackupName(slot, name, time);
        return FormatBackupName(name);
    };
    return WriteUnderFreeName(backups, slot, content, named);
}

}  // namespace

std::optional<NoteMessage> SaveBackups::KeepBeforeSwap(const UnitImage& replaced, const UnitImage& replacement,
                                                       const Clock& clock) {
    if (replaced == replacement) {
        // Nothing to keep; only what a killed save left half-made goes.
        if (const std::unique_ptr<Folder> backups = folder_.OpenSubfolder(kBackupFolder)) {
            backups->Remove(TemporaryBackupName(slot_));
        }
        return std::nullopt;
    }
    noteAfterSwap_ = replacement;
    const auto keep = [&] {
        const std::vector<BackupFile> listed = BackupsIn(*backups_, slot_);
        listed_.clear();
        for (const BackupFile& backup : listed) listed_.push_back({backup});
        if (!listed_.empty() && ContentAt(listed_.size() - 1) == replaced) {
            // Made by a save killed before it put the name on disk, perhaps: the swap relies on it
            // only once it is flushed by its name, which on FAT writes its folder's entry too.
            backups_->FlushFile(listed_.back().backup.name);
            return;
        }
        const BackupFile made{slot_, WriteBackup(*backups_, slot_, listed, replaced, clock())};
        listed_.push_back({made, replaced, true});
    };
    return KeepDurably(keep);
}

// A backup that is no unit file, or cannot be read, holds nothing a save could rely on.
const std::optional<UnitImage>& SaveBackups::ContentAt(std::size_t at) {
    Listed& listed = listed_[at];
    if (listed.read) return listed.content;
    listed.read = true;
    if (known_) {
        const auto known = known_->find(listed.backup.name);
        if (known != known_->end()) return listed.content = known->second;
    }
    const auto read = [&] { return ReadBackupIn(*backups_, listed.backup); };
    const NoteResult<UnitImage> content = FileErrorSaid(read, ReadFailedMessage);
    if (content) listed.content = *content;
    return listed.content;
}

std::optional<NoteMessage> SaveBackups::KeepDamagedBeforeSwap(std::span<const std::uint8_t> replaced,
                                                              const Clock& clock) {
    const auto keep = [&] {
        const LocalTime time = clock();
        const auto named = [this, &time](int sequence) { return DamagedNoteName(slot_, time, sequence); };
        keptAs_ = WriteUnderFreeName(*backups_, slot_, replaced, named);
    };
    return KeepDurably(keep);
}

std::optional<NoteMessage> SaveBackups::KeepDurably(const std::function<void()>& keep) {
    const EntryInfo entry = folder_.Inspect(kBackupFolder);
    if (entry.exists && !entry.directory) return BackupFailedMessage(slot_, BackupFolderIsFileReason());
    const std::string temp = TemporaryBackupName(slot_);
    const auto keepOnDisk = [&]() -> std::optional<NoteMessage> {
        backups_ = folder_.MakeSubfolder(kBackupFolder);
        backups_->Remove(temp);
        keep();
        // The swap may rely on what was kept only once its name and its folder's name are on disk:
        // a save killed before it flushed them leaves them in the system's cache alone.
        backups_->FlushNames();
        FlushBackupFolderName();
        return std::nullopt;
    };
    // What the failed keeping made goes again: its half-written backup, and a folder it made.
    const auto failed = [&](const std::string& reason) -> std::optional<NoteMessage> {
        if (backups_) backups_->Remove(temp);
        if (!entry.exists) folder_.RemoveEmptySubfolder(kBackupFolder);
        return BackupFailedMessage(slot_, reason);
    };
    return FileErrorSaid(keepOnDisk, failed);
}

void SaveBackups::FlushBackupFolderName() {
    // A name, once flushed, stays on disk until it changes; a new folder under it has another identity.
    const std::optional<EntryIdentity> identity = backups_->Identity();
    if (identity && onDisk_ && onDisk_->Identity() == identity) return;
    folder_.FlushNames();
    if (identity) onDisk_ = backups_;
}

void SaveBackups::PruneAfterSwap() noexcept {
    const auto contentAt = [this](std::size_t at) -> const std::optional<UnitImage>& { return ContentAt(at); };
    for (std::size_t at : BackupsToPrune(listed_.size(), contentAt, noteAfterSwap_)) {
        backups_->Remove(listed_[at].backup.name);
    }
}

}  // namespace velmoria
