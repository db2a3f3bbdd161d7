#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Backups.h"
#include "FileSystem.h"
#include "LocalTime.h"
#include "NoteMessages.h"
#include "UnitImage.h"

namespace velmoria {

// Each operation finds the note's unit file in `directory` by its bare name and holds it
// exclusively from its read to the swap (Windows lets go of it right before the swap: FileSystem.h
// says how). A missing or refused file (or folder) is reported through `sink` and the call returns
// false with nothing changed; so is a save that could not write its new content, or whose swap the
// system failed to put on disk (the file then holds the new content, and the backup the old). An
// error reading the file after the open is thrown as FileError, with the file unchanged. A missing
// unit file is never created, but by RecreateSlot.

// Reads the note into `image`. A file that is not exactly 14000 bytes is refused.
bool LoadSlot(const std::string& directory, NoteSlot slot, UnitImage& image, const MessageSink& sink,
              FileSystem& fs = NativeFileSystem());

// Reads the note into `image` as LoadSlot does, with its messages, but opens the file for reading
// only and shares it with every other program (the game writing the note included) for as long
// as the read, so that a look at the note never refuses another program's open. Another program
// may be writing it meanwhile: what is read is what the file held at some moment of the read.
bool ReadSlotShared(const std::string& directory, NoteSlot slot, UnitImage& image, const MessageSink& sink,
                    FileSystem& fs = NativeFileSystem());

// The note as its file holds it now, read as ReadSlotShared reads it, for a window that follows the
// file while another program writes it. Nothing when it cannot be read whole (missing, refused, not
// 14000 bytes, as while another program is still writing it, or failing to read); nothing is ever
// reported, as no one asked.
std::optional<UnitImage> ReadSlotToFollow(const std::string& directory, NoteSlot slot,
                                          FileSystem& fs = NativeFileSystem());

// Writes `image` as the note's new content, but only while the file still holds `loaded`, the
// content this program last read from or wrote to it. The new content is written beside the file,
// flushed and swapped in, so the file is always either the old content or the new one. The content
// it replaces is first kept as a backup (Backups.h), named by `clock`'s time; when that cannot be
// done, nothing is written and `sink` is told why. The backups in `known` are not read again.
bool SaveSlot(const std::string& directory, NoteSlot slot, const UnitImage& image, const UnitImage& loaded,
              const MessageSink& sink, FileSystem& fs = NativeFileSystem(), const Clock& clock = CurrentLocalTime,
              const KnownBackups& known = {});

// What RecreateSlot did.
struct Recreated {
    // The name, inside the backup folder, under which the file's old content was kept; empty when
    // the file was missing.
    std::optional<std::string> keptAs;
};

// Puts `image` in as the note's file where that file is missing or is no unit file (its length is
// not 14000 bytes), as only a restore does: the change button never creates a missing file. The
// new content is written beside the file and flushed, as in a save. A missing file is then made
// under its name only while no file has that name, so that one made meanwhile by another program
// stays as it is. A file of the wrong size is held from its read to the swap; its content, whatever
// its size, is first kept on disk in the backup folder under a name that no backup has
// (DamagedNoteName), so that a restore never takes it for a backup. A file that has become a unit
// file since, or has appeared, is reported as changed on disk, with nothing written.
std::optional<Recreated> RecreateSlot(const std::string& directory, NoteSlot slot, const UnitImage& image,
                                      const MessageSink& sink, FileSystem& fs = NativeFileSystem(),
                                      const Clock& clock = CurrentLocalTime);

// Puts the note's file, as it is, on disk under its name: a save or restore killed right after its
// swap leaves the swap in the system's cache alone. A failure is reported as a swap not flushed.
bool FlushSlot(const std::string& directory, NoteSlot slot, const MessageSink& sink,
               FileSystem& fs = NativeFileSystem());

// Reads the note, lets `edit` change it and saves it, holding the file from the read to the swap.
bool EditSlot(const std::string& directory, NoteSlot slot, const std::function<void(UnitImage&)>& edit,
              const MessageSink& sink, FileSystem& fs = NativeFileSystem(), const Clock& clock = CurrentLocalTime);

}  // namespace velmoria
