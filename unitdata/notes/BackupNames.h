#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "LocalTime.h"
#include "NoteSlot.h"

namespace velmoria {

// A backup's name in parts: UNITn-YYYYMMDD-HHMMSS.DAT, or UNITn-YYYYMMDD-HHMMSS-k.DAT with k from 2
// on. Names order a note's backups by time, then by number, which is the order they were made in.
struct BackupName {
    NoteSlot slot = 0;
    std::string stamp;  // YYYYMMDD-HHMMSS, local time
    int sequence = 1;

    friend auto operator<=>(const BackupName&, const BackupName&) = default;
};

// The parts of `name` when it matches the pattern exactly, with every number as this program
// prints it and a date and time that can be (month 1 to 12, a day its month has, 00:00:00 to
// 23:59:59); nothing else in the backup folder is ever taken for a backup.
std::optional<BackupName> ParseBackupName(std::string_view name);
std::string FormatBackupName(const BackupName& name);

// The local time a parsed name carries, so that no one else reads the stamp's digits.
LocalTime BackupTime(const BackupName& name);

// The note a name belongs to, when it is a backup's name.
std::optional<NoteSlot> BackupSlot(std::string_view name);

// The name for a backup made at `time`, after `newest`, the note's newest backup. It carries the
// time unless the clock stands at or before the newest's time (it went back, or it is the same
// second): then it carries the newest's time with the next number, or past the last number the
// second after the newest's time, so that it sorts last and parses back. Nothing when the newest
// carries the last time and number a name can hold.
std::optional<BackupName> NextBackupName(NoteSlot slot, const std::optional<BackupName>& newest, const LocalTime& time);

// The name under which a restore keeps the content of a note file that was no unit file before it
// put a backup in its place: UNITn-YYYYMMDD-HHMMSS-damaged.DAT, or ...-damaged-k.DAT for the
// sequence k from 2 on. ParseBackupName takes none of them, so that such content is never listed,
// pruned or put back as a backup of the note.
std::string DamagedNoteName(NoteSlot slot, const LocalTime& time, int sequence);

}  // namespace velmoria
