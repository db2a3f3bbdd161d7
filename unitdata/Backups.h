#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BackupFolder.h"
#include "BackupNames.h"
#include "FileSystem.h"
#include "LocalTime.h"
#include "NoteMessages.h"
#include "NoteSlot.h"
#include "Restored.h"
#include "UnitImage.h"

namespace velmoria {

// Every save keeps the content it replaces in kBackupFolder, under a name BackupNames.h describes.
// Kept per note after a save: the oldest backup (the note before this program first changed it)
// and this many of the newest.
inline constexpr std::size_t kNewestBackupsKept = 9;

// One backup file, named inside kBackupFolder.
struct BackupFile {
    NoteSlot slot = 0;
    std::string name;

    friend bool operator==(const BackupFile&, const BackupFile&) = default;
};

// The backups in `directory`'s backup folder, of one note or of every note: by note, each note's
// oldest first; none when there is no backup folder. A folder that cannot be entered or read is
// reported through `sink`, and the call returns nothing.
std::optional<std::vector<BackupFile>> ListBackups(const std::string& directory, std::optional<NoteSlot> slot,
                                                   const MessageSink& sink, FileSystem& fs = NativeFileSystem());

// Reads one backup whole. A missing backup, one that is no file or not 14000 bytes, is reported
// through `sink` and the call returns false with `image` unchanged.
bool ReadBackup(const std::string& directory, const BackupFile& backup, UnitImage& image, const MessageSink& sink,
                FileSystem& fs = NativeFileSystem());

// Puts a backup back into the note's file through the same safe save as any other, so the content
// it replaces is backed up first: the newest backup of the note whose content differs from the
// file's, or the one named. Restoring twice therefore undoes the first restore, and a restore cut
// short finishes when run again. A backup of another note, a missing one or one of the wrong size
// is refused through `sink` with nothing written.
// A note file that is missing, or is no unit file as its length is not 14000 bytes, is what a
// backup is most needed for: the backup (the newest, unless one is named) is put in its place, the
// content it replaces first kept as RecreateSlot (NoteFile.h) says.
std::optional<Restored> RestoreSlot(const std::string& directory, NoteSlot slot, std::optional<std::string> backupName,
                                    const MessageSink& sink, FileSystem& fs = NativeFileSystem(),
                                    const Clock& clock = CurrentLocalTime);

// The backups of one save, in `folder` (the unit files' folder) while the note's file is held: made
// before the swap, pruned after it, from one listing of the backup folder.
class SaveBackups {
public:
    SaveBackups(Folder& folder, NoteSlot slot) : folder_(folder), slot_(slot) {}

    // Keeps `replaced` as the note's newest backup, on disk, unless `replacement` is the same
    // content or the newest backup already holds it; also clears a backup left half-made by a
    // killed save. Returns why nothing may be saved when the backup cannot be made.
    std::optional<NoteMessage> KeepBeforeSwap(const UnitImage& replaced, const UnitImage& replacement,
                                              const Clock& clock);
    // Keeps `replaced`, the content of a note file that is no unit file, on disk under a name that
    // no backup has (DamagedNoteName), which keptAs then gives. Returns why nothing may be saved
    // when it cannot be kept.
    std::optional<NoteMessage> KeepDamagedBeforeSwap(std::span<const std::uint8_t> replaced, const Clock& clock);
    const std::optional<std::string>& keptAs() const { return keptAs_; }
    // After a successful swap: removes the note's backups between the oldest and the newest kept.
    void PruneAfterSwap() noexcept;

private:
    // Makes the backup folder, clears what a killed save left half-made there, lets `keep` write,
    // and puts every name `keep` relies on on disk.
    std::optional<NoteMessage> KeepDurably(const std::function<void()>& keep);

    Folder& folder_;
    NoteSlot slot_;
    std::unique_ptr<Folder> backups_;
    std::vector<BackupFile> listed_;  // the note's backups, oldest first, a new one included
    std::optional<std::string> keptAs_;
};

}  // namespace velmoria
