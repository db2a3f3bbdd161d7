#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmoria {

// A note's number: its row in the window's list and the digit in its file name.
using NoteSlot = std::int32_t;

// The game has five notes, 0 to 4.
inline constexpr NoteSlot kFirstNote = 0;
inline constexpr NoteSlot kLastNote = 4;

inline constexpr bool IsNote(NoteSlot slot) { return slot >= kFirstNote && slot <= kLastNote; }

// A note's file name is the note's number between these; its backups' names begin and end alike.
inline constexpr std::string_view kNoteFilePrefix = "UNIT";
inline constexpr std::string_view kNoteFileExtension = ".DAT";

// "UNIT%d.DAT", the slot printed as a signed decimal number: slot -1 names UNIT-1.DAT.
inline std::string NoteFileName(NoteSlot slot) {
    return std::string(kNoteFilePrefix) + std::to_string(slot) + std::string(kNoteFileExtension);
}

}  // namespace velmoria
