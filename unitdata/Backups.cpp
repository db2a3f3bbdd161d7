#include "Backups.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <tuple>

#include "FileError.h"
#include "NoteFile.h"

namespace velmoria {
namespace {

constexpr std::string_view kPrefix = "UNIT";
constexpr std::string_view kExtension = ".DAT";
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS

bool AllDigits(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number as this program prints one: no sign unless negative, no leading zero.
std::optional<int> CanonicalNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (std::to_string(value) != text) return std::nullopt;
    return value;
}

// The parts of a backup name that order a note's backups: the time, then the -2, -3 ... suffix.
struct BackupName {
    NoteSlot slot = 0;
    std::string_view stamp;
    int sequence = 1;
};

std::optional<BackupName> ParseBackupName(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kExtension)) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kExtension.size());
    // The slot may be negative, so its end is the first '-' after its first character.
    const std::size_t slotEnd = name.find('-', 1);
    if (slotEnd == std::string_view::npos) return std::nullopt;
    const std::optional<int> slot = CanonicalNumber(name.substr(0, slotEnd));
    std::string_view rest = name.substr(slotEnd + 1);
    if (!slot || rest.size() < kStampLength) return std::nullopt;
    const std::string_view stamp = rest.substr(0, kStampLength);
    if (!AllDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !AllDigits(stamp.substr(9))) return std::nullopt;
    rest.remove_prefix(kStampLength);
    BackupName parsed{*slot, stamp};
    if (rest.empty()) return parsed;
    if (rest.front() != '-') return std::nullopt;
    const std::optional<int> sequence = CanonicalNumber(rest.substr(1));
    if (!sequence || *sequence < 2) return std::nullopt;
    parsed.sequence = *sequence;
    return parsed;
}

bool OlderFirst(const BackupFile& a, const BackupFile& b) {
    const BackupName x = *ParseBackupName(a.name);
    const BackupName y = *ParseBackupName(b.name);
    return std::tie(x.slot, x.stamp, x.sequence) < std::tie(y.slot, y.stamp, y.sequence);
}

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

std::string BackupNameAt(NoteSlot slot, const LocalTime& time, int sequence) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    std::string name = std::string(kPrefix) + std::to_string(slot) + stamp;
    if (sequence > 1) name.append("-").append(std::to_string(sequence));
    return name.append(kExtension);
}

// The whole backup, or nothing when it cannot be read or is not the length of a unit file.
std::optional<UnitImage> ReadWhole(Folder& backups, const std::string& name) {
    std::unique_ptr<HeldFile> file = backups.OpenForReading(name);
    if (!file || file->Size() != kUnitFileSize) return std::nullopt;
    UnitImage image;
    if (file->ReadFromStart(image) != image.size()) return std::nullopt;
    return image;
}

bool NewestHolds(Folder& backups, const std::vector<BackupFile>& existing, const UnitImage& content) {
    if (existing.empty()) return false;
    try {
        return ReadWhole(backups, existing.back().name) == content;
    } catch (const FileError&) {
        return false;  // an unreadable backup holds nothing: a new one is made
    }
}

// The number the next backup of the save's time starts from: past every backup of that time, so
// that a name freed by pruning is not taken again and the newest backup always sorts last.
int FirstSequence(const std::vector<BackupFile>& existing, const std::string& firstName) {
    const std::optional<BackupName> first = ParseBackupName(firstName);
    if (!first) return 1;  // a clock outside four-digit years: the name is no backup name anyway
    int last = 0;
    for (const BackupFile& backup : existing) {
        const BackupName parsed = *ParseBackupName(backup.name);
        if (parsed.stamp == first->stamp) last = std::max(last, parsed.sequence);
    }
    return last + 1;
}

// Writes the backup under a temporary name, flushes it and gives it the first free name of the
// save's time, then flushes the folder so that the name is on disk before the swap. Returns the name.
std::string WriteBackup(Folder& backups, NoteSlot slot, const std::vector<BackupFile>& existing, const UnitImage& content,
                 const LocalTime& time) {
    const std::string temp = ReplacementName(NoteFileName(slot));
    std::unique_ptr<ReplacementFile> out = backups.CreateWritable(temp);
    out->Write(content);
    out->Flush();
    out->Close();
    int sequence = FirstSequence(existing, BackupNameAt(slot, time, 1));
    while (!backups.RenameIfFree(temp, BackupNameAt(slot, time, sequence))) ++sequence;
    const std::string name = BackupNameAt(slot, time, sequence);
    try {
        backups.FlushNames();
    } catch (const FileError&) {
        // A backup not known to be on disk would stop the next save from making one.
        backups.Remove(name);
        throw;
    }
    return name;
}

}  // namespace

std::optional<NoteSlot> BackupSlot(std::string_view name) {
    const std::optional<BackupName> parsed = ParseBackupName(name);
    if (!parsed) return std::nullopt;
    return parsed->slot;
}

std::vector<BackupFile> ListBackups(const std::string& directory, std::optional<NoteSlot> slot, FileSystem& fs) {
    const std::unique_ptr<Folder> folder = fs.Enter(directory);
    const std::unique_ptr<Folder> backups = folder ? folder->OpenSubfolder(kBackupFolder) : nullptr;
    if (!backups) return {};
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
    std::unique_ptr<HeldFile> file = entry.directory ? nullptr : backups->OpenForReading(backup.name);
    if (!file) {
        sink(OpenRefusedMessage());
        return false;
    }
    const std::uint64_t size = file->Size();
    if (size != kUnitFileSize) {
        file.reset();
        sink(BackupWrongSizeMessage(backup.name, size));
        return false;
    }
    UnitImage content;
    if (file->ReadFromStart(content) != content.size()) {
        throw FileError(FileErrorKind::EndOfFile, backups->FullPath(backup.name), 0);
    }
    image = content;
    return true;
}

bool RestoreSlot(const std::string& directory, NoteSlot slot, std::optional<std::string> backupName,
                 const MessageSink& sink, FileSystem& fs, const Clock& clock) {
    if (!fs.Enter(directory)) {
        sink(FolderUnavailableMessage(directory));
        return false;
    }
    BackupFile backup{slot, backupName.value_or("")};
    if (!backupName) {
        const std::vector<BackupFile> existing = ListBackups(directory, slot, fs);
        if (existing.empty()) {
            sink(NoBackupMessage(slot));
            return false;
        }
        backup = existing.back();
    }
    UnitImage content;
    if (!ReadBackup(directory, backup, content, sink, fs)) return false;
    const auto putBack = [&content](UnitImage& image) { image = content; };
    return EditSlot(directory, slot, putBack, sink, fs, clock);
}

std::optional<NoteMessage> SaveBackups::KeepBeforeSwap(const UnitImage& replaced, const UnitImage& replacement,
                                                        const Clock& clock) {
    const std::string temp = ReplacementName(NoteFileName(slot_));
    try {
        if (replaced == replacement) {
            // Nothing to keep; only what a killed save left half-made goes.
            backups_ = folder_.OpenSubfolder(kBackupFolder);
            if (backups_) backups_->Remove(temp);
            return std::nullopt;
        }
        const EntryInfo entry = folder_.Inspect(kBackupFolder);
        if (entry.exists && !entry.directory) return BackupFailedMessage(slot_, BackupFolderIsFileReason());
        backups_ = folder_.MakeSubfolder(kBackupFolder);
        backups_->Remove(temp);
        listed_ = BackupsIn(*backups_, slot_);
        if (!NewestHolds(*backups_, listed_, replaced)) {
            listed_.push_back({slot_, WriteBackup(*backups_, slot_, listed_, replaced, clock())});
        }
        return std::nullopt;
    } catch (const FileError& error) {
        if (backups_) backups_->Remove(temp);
        return BackupFailedMessage(slot_, DescribeFileError(error));
    }
}

void SaveBackups::PruneAfterSwap() noexcept {
    if (!backups_ || listed_.size() <= 1 + kNewestBackupsKept) return;
    try {
        const auto between = std::ranges::subrange(listed_.begin() + 1, listed_.end() - kNewestBackupsKept);
        for (const BackupFile& backup : between) backups_->Remove(backup.name);
    } catch (...) {
        // The save itself is done; the surplus goes at the next save that makes a backup.
    }
}

}  // namespace velmoria
