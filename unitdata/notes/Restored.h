#pragma once

#include <optional>
#include <string>

namespace velmoria {

// What a restore put back.
struct Restored {
    std::string backup;   // the backup's name
    bool changed = true;  // false when the note already held that content, and nothing was written
    // The name, inside the backup folder, under which the content of a note file that was no unit
    // file went before the backup replaced it; empty when there was none.
    std::optional<std::string> keptAs = std::nullopt;

    friend bool operator==(const Restored&, const Restored&) = default;
};

}  // namespace velmoria
