#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "NoteSlot.h"

namespace velmoria {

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

NoteMessage MissingMessage(NoteSlot slot);
NoteMessage OpenRefusedMessage();
NoteMessage WrongSizeMessage(NoteSlot slot, std::uint64_t actualSize);
NoteMessage FolderUnavailableMessage(const std::string& folder);
NoteMessage ChangedOnDiskMessage(NoteSlot slot);

}  // namespace velmoria
