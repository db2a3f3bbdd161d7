#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "CorpsTable.h"
#include "NoteSlot.h"
#include "UnitImage.h"

namespace velmoria::cli {

// One corps as the window shows it, and whether its other units agree with what is shown.
struct CorpsState {
    CorpsFlags flags;
    bool uniform = false;
};

// What a command learnt about one note: its corps in `Corps` order, or why it could not be read.
struct NoteReport {
    NoteSlot note = 0;
    std::string file;
    std::optional<std::array<CorpsState, kAllCorps.size()>> corps;
    std::string error;  // the core's message, when `corps` is empty
};

// `file` is the unit file's name, or a backup's name in the backup folder.
NoteReport ReportOf(NoteSlot note, std::string file, const UnitImage& image);
NoteReport FailedReport(NoteSlot note, std::string file, std::string message);

// A note that was read, as a heading and a small table in the window's words, for a terminal.
std::string PlainReport(const NoteReport& report);

// {"LIST":[...]} on one line, each note or backup with its "corps" or, when it could not be read,
// its "error".
std::string JsonReport(std::string_view list, std::span<const NoteReport> reports);

}  // namespace velmoria::cli
