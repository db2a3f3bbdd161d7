#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackupDifference.h"
#include "Backups.h"
#include "Environment.h"
#include "FileSystem.h"
#include "NoteMessages.h"
#include "NoteResult.h"
#include "NoteSlot.h"
#include "Restored.h"
#include "UnitImage.h"

namespace velmoria {

// The notes of one game folder, entered once, on the files and clock of its environment. Each
// operation returns what it produced or the message that says why not; an error reading a file after
// it was opened is thrown as FileError, with nothing changed.
//
// An operation on a note finds its unit file by its bare name and holds it exclusively from its
// read to the swap (Windows lets go of it right before the swap: FileSystem.h says how). A missing
// or refused file is refused with nothing changed; so is a save that could not write its new
// content. A save whose swap the system then failed to put on disk is a save all the same: the
// file holds the new content, the backup the old, and the result says that it could not be
// confirmed on disk (Saved::unconfirmed), so that no one undoes it by trying again. A missing unit
// file is never created, but by a restore.
class Notes {
public:
    // The notes of the folder `directory`; why not when it is no folder or may not be entered.
    static NoteResult<Notes> Open(Environment environment, const std::string& directory);

    // The note. A file that is not exactly 14000 bytes is refused.
    NoteResult<UnitImage> Load(NoteSlot slot);

    // The note as Load gives it, but read through a file opened for reading only and shared with
    // every other program (the game writing the note included) for as long as the read, so that a
    // look at the note never refuses another program's open. Another program may be writing it
    // meanwhile: what is read is what the file held at some moment of the read.
    NoteResult<UnitImage> Look(NoteSlot slot);

    // The note as its file holds it now, for a window that follows the file while another program
    // writes it: read as Look reads it, again and again until two reads in a row find the same
    // content, which is what it gives. A program still writing the file, in place or anew, is thus
    // never taken halfway while it writes on; only one that stops halfway for longer than a read
    // could be, and its next write is a change to follow again. Nothing when the file cannot be read
    // whole (missing, refused, not 14000 bytes, as while another program is still writing it, or
    // failing to read), or when kFollowReads reads find no two alike; no one asked why.
    std::optional<UnitImage> LookToFollow(NoteSlot slot);
    static constexpr int kFollowReads = 8;

    // Writes `image` as the note's new content, but only while the file still holds `loaded`, the
    // content this program last read from or wrote to it. The new content is written beside the
    // file, flushed and swapped in, so the file is always either the old content or the new one.
    // The content it replaces is first kept as a backup, named by the clock's time; when that cannot
    // be done, nothing is written.
    NoteResult<Saved> Save(NoteSlot slot, const UnitImage& image, const UnitImage& loaded);

    // Reads the note, lets `edit` change it and saves it, holding the file from the read to the
    // swap. Gives what the note now holds.
    NoteResult<Edited> Edit(NoteSlot slot, const std::function<void(UnitImage&)>& edit);

    // The backups of one note or of every note: by note, each note's oldest first; none when there
    // is no backup folder. Refused when the backup folder cannot be entered or read.
    NoteResult<std::vector<BackupFile>> ListBackups(std::optional<NoteSlot> slot);

    // One backup whole. Refused when it is missing, of another note, no file or not 14000 bytes.
    NoteResult<UnitImage> ReadBackup(const BackupFile& backup);

    // The note's backups, newest first, each read once and compared with the note's file. A note
    // without backups gives an empty list, and its file is not read. Refused when the backup folder
    // cannot be entered or read; the note's own problem goes in noteUnreadable, a read of its file
    // that fails after the open too, as the backups are what such a file is restored from, and a
    // backup's in its own entry: it never throws FileError. The note's file is read as Look reads
    // it, so that a comparison never stands in the way of the game writing it.
    NoteResult<NoteBackups> CompareBackups(NoteSlot slot);

    // Puts a backup back into the note's file through the same safe save as any other, so the
    // content it replaces is backed up first: the newest backup of the note whose content differs
    // from the file's, or the one named. Restoring twice therefore undoes the first restore, and a
    // restore cut short finishes when run again. A backup of another note, a missing one or one of
    // the wrong size is refused with nothing written.
    // A note file that is missing, or is no unit file as its length is not 14000 bytes, is what a
    // backup is most needed for: the backup (the newest, unless one is named) is put in its place.
    // A missing file is made under its name only while no file has that name. A file of the wrong
    // size is held from its read to the swap; its content, whatever its size, is first kept in the
    // backup folder under a name that no backup has (DamagedNoteName), so that a restore never takes
    // it for a backup. A file that has become a unit file since, or has appeared, is reported as
    // changed on disk, with nothing written.
    NoteResult<Restored> Restore(NoteSlot slot, std::optional<std::string> backupName);

private:
    Notes(Environment environment, std::unique_ptr<GameFolder> folder);

    // What Recreate did: the name, inside the backup folder, under which the file's old content was
    // kept (empty when the file was missing), and whether the new file could not be confirmed on disk.
    struct Recreated {
        std::optional<std::string> keptAs;
        std::optional<NoteMessage> unconfirmed;
    };

    // Save, with the backups in `known` taken as they were read, not read again.
    NoteResult<Saved> SaveKnowing(NoteSlot slot, const UnitImage& image, const UnitImage& loaded,
                                  const KnownBackups& known);
    // Puts `image` in as the note's file where that file is missing or is no unit file, as only a
    // restore does (Restore says how).
    NoteResult<Recreated> Recreate(NoteSlot slot, const UnitImage& image);
    // Puts the note's file, as it is, on disk under its name: a save or restore killed right after
    // its swap leaves the swap in the system's cache alone.
    Saved Flush(NoteSlot slot);
    // A backup read as CompareBackups reads it: a read that fails after the open is the backup's
    // own problem, not the comparison's.
    NoteResult<UnitImage> ReadToCompare(const BackupFile& backup);
    // The note's file read as CompareBackups reads it, its failure after the open its own problem too.
    NoteResult<UnitImage> ReadNoteToCompare(NoteSlot slot);

    Environment environment_;
    std::unique_ptr<GameFolder> folder_;
    // The backup folder as it was when a save last put its name on disk, held open: while it is
    // still the backup folder, the saves after need not flush its name again.
    std::shared_ptr<Folder> backupFolderOnDisk_;
};

}  // namespace velmoria
