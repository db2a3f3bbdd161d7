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

// The name under which the content is written before it is renamed; what a killed save leaves.
std::string TemporaryName(NoteSlot slot) { return ReplacementName(NoteFileName(slot)); }

// Writes `content` under the temporary name, flushes it and gives it the first free name of those
// `named` gives for the sequence numbers from 1 on. Returns the name.
std::string WriteUnderFreeName(Folder& backups, NoteSlot slot, std::span<const std::uint8_t> content,
                               const std::function<std::string(int)>& named) {
    const std::string temp = TemporaryName(slot);
    std::unique_ptr<ReplacementFile> out = backups.CreateWritable(temp);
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
    const BackupName first = NextBackupName(slot, newest, time);
    const auto named = [&first](int sequence) {
        BackupName name = first;
        name.sequence += sequence - 1;
        return FormatBackupName(name);
    };
    return WriteUnderFreeName(backups, slot, content, named);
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

// What the note's file may have become that a restore puts right: gone, or no unit file.
bool IsDamaged(NoteProblem problem) { return problem == NoteProblem::Missing || problem == NoteProblem::WrongSize; }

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
    std::optional<NoteMessage> unread;
    const MessageSink keep = [&unread](const NoteMessage& message) { unread = message; };
    if (!LoadSlot(directory, slot, current, keep, fs)) {
        if (!IsDamaged(unread.value().problem)) {
            sink(*unread);
            return std::nullopt;
        }
        const std::optional<Recreated> recreated = RecreateSlot(directory, slot, chosen->content, sink, fs, clock);
        if (!recreated) return std::nullopt;
        return Restored{chosen->name, true, recreated->keptAs};
    }
    // Past the backups that hold what the note holds already (the restore before this one, or
    // one cut short after its backup), to the newest that would change it.
    for (std::size_t i = 1; i < candidates->size() && chosen->content == current; ++i) {
        std::optional<Chosen> older = ReadChosen(directory, slot, (*candidates)[i], sink, fs);
        if (!older) return std::nullopt;
        if (older->content != current) chosen = std::move(older);
    }
    if (chosen->content == current) {
        // Written by a restore that was killed before its swap reached the disk, perhaps: this one
        // says it is done only once it is.
        if (!FlushSlot(directory, slot, sink, fs)) return std::nullopt;
        return Restored{chosen->name, false};
    }
    // Saved only while the file still holds what was read above, as another program may have
    // written it since.
    if (!SaveSlot(directory, slot, chosen->content, current, sink, fs, clock)) return std::nullopt;
    return Restored{chosen->name, true};
}

std::optional<NoteMessage> SaveBackups::KeepBeforeSwap(const UnitImage& replaced, const UnitImage& replacement,
                                                       const Clock& clock) {
    if (replaced == replacement) {
        // Nothing to keep; only what a killed save left half-made goes.
        if (const std::unique_ptr<Folder> backups = folder_.OpenSubfolder(kBackupFolder)) {
            backups->Remove(TemporaryName(slot_));
        }
        return std::nullopt;
    }
    const auto keep = [&] {
        listed_ = BackupsIn(*backups_, slot_);
        if (!NewestHolds(*backups_, listed_, replaced)) {
            listed_.push_back({slot_, WriteBackup(*backups_, slot_, listed_, replaced, clock())});
        }
    };
    return KeepDurably(keep);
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
    const std::string temp = TemporaryName(slot_);
    try {
        backups_ = folder_.MakeSubfolder(kBackupFolder);
        backups_->Remove(temp);
        keep();
        // The swap may rely on what was kept only once its name and its folder's name are on disk:
        // a save killed before it flushed them leaves them in the system's cache alone.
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
