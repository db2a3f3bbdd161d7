#pragma once

#include <optional>
#include <string>
#include <vector>

#include "NoteMessages.h"
#include "NoteSlot.h"
#include "TestFolder.h"

namespace velmoria::test {

// The note whose restore the refusals below ask for.
inline constexpr NoteSlot kRefusedNote = 1;

// A restore of note kRefusedNote that the core and the command line alike refuse, writing nothing:
// what is wrong, how to make it in a game folder whose own backups of the note (if any) are older
// than the year 2999 and named unlike the ones made here, the backup the restore asks for, and the
// message that says why.
struct RestoreRefusal {
    const char* what;
    void (*make)(const TestFolder& game);
    std::optional<std::string> from;  // the name given; none: the newest backup
    NoteProblem problem;
    std::string message;
};

// Every such refusal, each to be made in a game folder of its own.
std::vector<RestoreRefusal> RestoreRefusals();

}  // namespace velmoria::test
