#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Backups.h"
#include "CorpsTable.h"
#include "NoteMessages.h"
#include "NoteResult.h"
#include "NoteSlot.h"
#include "UnitImage.h"

namespace velmoria {

// How a backup differs from what the note's file holds now.
struct BackupDifference {
    bool usable = true;          // false: the backup is not a 14000-byte unit file (or cannot be read)
    std::vector<Corps> corps{};  // the corps whose flags (対地/航空 bits) differ, in corps order
    bool otherBytes = false;     // some byte other than those flag bits differs
    friend bool operator==(const BackupDifference&, const BackupDifference&) = default;

    // A unit file that holds what the note's file holds: "同じ内容".
    bool Same() const { return usable && corps.empty() && !otherBytes; }
};

// A corps differs when the two flag bits of any of its units do, not only of the one the window
// shows: a restore puts back every unit's flags.
BackupDifference CompareWithNote(const UnitImage& note, const UnitImage& backup);

// The difference in the words the window's backup list and the command line show: "同じ内容"
// when nothing differs, the captions of the corps that differ joined by ", ", then "フラグ以外"
// when other bytes differ too, and "使えません" for a backup that is no unit file.
std::string DifferenceText(const BackupDifference& difference);

// One of a note's backups, with how it differs from the note's file now.
struct ComparedBackup {
    BackupFile backup;
    std::optional<BackupDifference> difference;  // empty when the note's file cannot be read
    NoteResult<UnitImage> content;               // what the backup holds, or why it cannot be read
};

struct NoteBackups {
    std::vector<ComparedBackup> backups;  // newest first
    // Why the note's file could not be read (missing, of the wrong size, refused), in the core's
    // words; then every difference is empty.
    std::optional<NoteMessage> noteUnreadable;
};

// The position in `backups` (newest first, as NoteBackups holds them) of the one a restore that
// names none takes: the newest unit file that differs from the note's file, or the newest when none
// does or the note's file could not be read. Nothing when there are no backups.
std::optional<std::size_t> BackupARestoreTakes(const std::vector<ComparedBackup>& backups);

}  // namespace velmoria
