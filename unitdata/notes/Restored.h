#pragma once

#include <optional>
#include <string>

#include "NoteMessages.h"
#include "UnitImage.h"

namespace velmoria {

// What a restore put back.
struct Restored {
    std::string backup;   // the backup's name
    bool changed = true;  // false when the note already held that content, and nothing was written
    // The name, inside the backup folder, under which the content of a note file that was no unit
    // file went before the backup replaced it; empty when there was none.
    std::optional<std::string> keptAs = std::nullopt;
    // What the note's file holds now: the backup's content. A report shows it from here, as the file
    // may already be another program's to hold.
    UnitImage content{};
    // Why the content put back could not be confirmed on disk, when the system failed to put it
    // there: the note holds it all the same.
    std::optional<NoteMessage> unconfirmed = std::nullopt;

    friend bool operator==(const Restored&, const Restored&) = default;
};

}  // namespace velmoria
