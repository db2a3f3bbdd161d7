#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BackupPruning.h"
#include "Backups.h"
#include "FileSystem.h"
#include "LocalTime.h"
#include "NoteMessages.h"
#include "NoteSlot.h"
#include "UnitImage.h"

namespace velmoria {

// The backup folder as it was when its name was last put on disk by this program, held so that its
// identity stays its own: while the backup folder is still that one, its name needs no flush again.
using BackupFolderOnDisk = std::shared_ptr<Folder>;

// The backups of one save, in `folder` (the unit files' folder) while the note's file is held: made
// before the swap, pruned after it, from one listing of the backup folder. The save's own helper:
// only NoteFile.cpp uses it.
class SaveBackups {
public:
    // The backups in `known`, which must outlive this, are taken as they were read, not read again.
    // `onDisk`, kept by the caller from save to save, says whose name needs no flush and is updated.
    SaveBackups(GameFolder& folder, NoteSlot slot, BackupFolderOnDisk& onDisk, const KnownBackups* known = nullptr)
        : folder_(folder), slot_(slot), onDisk_(onDisk), known_(known) {}

    // Keeps `replaced` as the note's newest backup, on disk, unless `replacement` is the same
    // content or the newest backup already holds it (then that one is flushed by its name); also
    // clears a backup left half-made by a killed save. Returns why nothing may be saved when the
    // backup cannot be made.
    std::optional<NoteMessage> KeepBeforeSwap(const UnitImage& replaced, const UnitImage& replacement,
                                              const Clock& clock);
    // Keeps `replaced`, the content of a note file that is no unit file, on disk under a name that
    // no backup has (DamagedNoteName), which keptAs then gives. Returns why nothing may be saved
    // when it cannot be kept.
    std::optional<NoteMessage> KeepDamagedBeforeSwap(std::span<const std::uint8_t> replaced, const Clock& clock);
    const std::optional<std::string>& keptAs() const { return keptAs_; }
    // After a successful swap: removes the note's backups that BackupsToPrune lets go, reading
    // only those it asks for that KeepBeforeSwap did not read.
    void PruneAfterSwap() noexcept;

private:
    // Makes the backup folder, clears what a killed save left half-made there, lets `keep` write,
    // and puts every name `keep` relies on on disk.
    std::optional<NoteMessage> KeepDurably(const std::function<void()>& keep);
    // Puts the backup folder's own name on disk, unless it is there already.
    void FlushBackupFolderName();
    // The content of the listed backup at `at`, read the first time it is asked for.
    const std::optional<UnitImage>& ContentAt(std::size_t at);

    // One of the note's backups as the save found it, and its content once read: nothing for one
    // that is no unit file.
    struct Listed {
        BackupFile backup;
        std::optional<UnitImage> content = std::nullopt;
        bool read = false;
    };

    GameFolder& folder_;
    NoteSlot slot_;
    BackupFolderOnDisk& onDisk_;
    const KnownBackups* known_;
    std::shared_ptr<Folder> backups_;
    std::vector<Listed> listed_;  // the note's backups, oldest first, a new one included
    UnitImage noteAfterSwap_{};
    std::optional<std::string> keptAs_;
};

}  // namespace velmoria
