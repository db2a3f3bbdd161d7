#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velmoria {

// A note's number: its row in the window's list and the digit in its file name.
using NoteSlot = std::int32_t;

// The problems a load or save reports itself; everything else is a FileError.
enum class NoteProblem {
    Missing,            // no entry of that name in the folder
    OpenRefused,        // read-only, a folder, in use, or otherwise refused
    WrongSize,          // not a unit file: its length is not 14000 bytes
    FolderUnavailable,  // the program's folder cannot be made current
    ChangedOnDisk,      // another program wrote the file after it was loaded
};

struct NoteMessage {
    NoteProblem problem;
    std::string text;  // UTF-8, ready to show
};

using MessageSink = std::function<void(const NoteMessage&)>;

// "UNIT%d.DAT", the slot printed as a signed decimal number.
std::string NoteFileName(NoteSlot slot);

NoteMessage MissingMessage(NoteSlot slot);
NoteMessage OpenRefusedMessage();
NoteMessage WrongSizeMessage(NoteSlot slot, std::uint64_t actualSize);
NoteMessage FolderUnavailableMessage(const std::string& folder);
NoteMessage ChangedOnDiskMessage(NoteSlot slot);

}  // namespace velmoria
