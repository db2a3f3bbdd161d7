#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BackupDifference.h"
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

// A backup's report, with how it differs from the note's file now: empty when that file cannot be
// read.
struct BackupReport {
    NoteReport backup;
    std::optional<BackupDifference> difference;
};

// One row a backup: its note, its name and how it differs from the note's file now, in the words
// of the window's backup list.
std::string BackupTable(std::span<const BackupReport> reports);

// {"backups":[...]} on one line: each backup as JsonReport gives it, with its "difference" (whether
// it is "usable", the English keys of the "corps" whose flags differ, and whether "otherBytes"
// differ), or null when the note's file could not be read.
std::string JsonBackups(std::span<const BackupReport> reports);

}  // namespace velmoria::cli
