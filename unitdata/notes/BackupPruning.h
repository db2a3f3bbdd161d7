#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "UnitImage.h"

namespace velmoria {

// Kept per note after a save: the first state (its oldest backup that is a unit file, the note before
// this program first changed it) and this many of the newest.
inline constexpr std::size_t kNewestBackupsKept = 9;

// The content of a note's backup at a position, oldest first; nothing for one that is no unit file.
// Asked for only as pruning needs it, so that it may read each backup then, and once.
using BackupContentAt = std::function<const std::optional<UnitImage>&(std::size_t)>;

// Which of a note's `count` backups a save lets go once its swap is done; `note` is what the note's
// file holds now. A backup that is no unit file is neither counted nor removed. While more are left
// than the first state and the kNewestBackupsKept newest, a copy goes first: a backup, other than the
// first state, whose content the note's file, the first state or a newer backup holds. Only then do
// the oldest of the others go, all but one when the note's file holds the first state's content, as
// the first state then holds nothing of its own. So a restore never costs a content: whatever a
// player restores or undoes, every content that the note's file or a kept backup held is held still.
// The backups are looked at oldest first, and only until enough copies are found: one not looked
// at counts as a unit file, which at worst lets one more copy go, never a content.
// Returns the positions to remove, oldest first.
std::vector<std::size_t> BackupsToPrune(std::size_t count, const BackupContentAt& contentAt, const UnitImage& note);

}  // namespace velmoria
