#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "UnitImage.h"

namespace velmoria {

// Kept per note after a save: the first state (its oldest backup that is a unit file, the note before
// this program first changed it) and this many of the newest.
inline constexpr std::size_t kNewestBackupsKept = 9;

// Which of a note's backups a save lets go once its swap is done. `contents` holds each backup's
// content, oldest first, and nothing for one that is no unit file, which is neither counted nor
// removed; `note` is what the note's file holds now. While more are left than the first state and
// the kNewestBackupsKept newest, a copy goes first: a backup, other than the first state, whose
// content the note's file, the first state or a newer backup holds. Only then do the oldest of the
// others go, all but one when the note's file holds the first state's content, as the first state
// then holds nothing of its own. So a restore never costs a content: whatever a player restores or
// undoes, every content that the note's file or a kept backup held is held still.
// Returns the positions to remove, oldest first.
std::vector<std::size_t> BackupsToPrune(std::span<const std::optional<UnitImage>> contents, const UnitImage& note);

}  // namespace velmoria
