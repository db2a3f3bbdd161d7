#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "FileError.h"
#include "NoteSlot.h"

namespace velmoria {

struct Restored;

// The problems a load or save reports itself; everything else is a FileError.
enum class NoteProblem {
    Missing,            // no entry of that name in the folder
    OpenRefused,        // read-only, a folder, in use, or otherwise refused
    WrongSize,          // not a unit file: its length is not 14000 bytes
    FolderUnavailable,  // the folder is not there, or may not be entered
    FolderUnreadable,   // the backup folder's listing could not be read, whole or part way
    ChangedOnDisk,      // another program wrote the file after it was loaded; each program says what to do
    BackupFailed,       // the content a save replaces could not be kept, so nothing was saved
    SaveFailed,         // the new content could not be written or swapped in, so nothing was saved
    SwapNotFlushed,     // the new content is in place, but the system failed to put the swap on disk (a save's
                        // Saved::unconfirmed, never a refusal)
    NoBackup,           // a restore found no backup of the note
    BackupMissing,      // a restore was given the name of a backup that is not there
    BackupOfOtherNote,  // a restore was given a name that is no backup of that note
    BackupWrongSize,    // a backup whose length is not 14000 bytes
    BackupNotAFile,     // a restore was given the name of a folder, a pipe or a device
    ReadFailed,         // a file failed to read after it was opened (a FileError), where that is the file's
                        // own problem among several reported on: a backup or a note being compared, a
                        // note being shown
};

struct NoteMessage {
    NoteProblem problem;
    std::string text;  // UTF-8, ready to show
    friend bool operator==(const NoteMessage&, const NoteMessage&) = default;
};

NoteMessage MissingMessage(NoteSlot slot);
NoteMessage OpenRefusedMessage();
NoteMessage WrongSizeMessage(NoteSlot slot, std::uint64_t actualSize);
NoteMessage FolderUnavailableMessage(const std::string& folder);
NoteMessage FolderUnreadableMessage(const std::string& folder);
NoteMessage ChangedOnDiskMessage(NoteSlot slot);
// `reason` says, in words, what stood in the way.
NoteMessage BackupFailedMessage(NoteSlot slot, const std::string& reason);
std::string BackupFolderIsFileReason();
NoteMessage SaveFailedMessage(NoteSlot slot, const std::string& reason);
NoteMessage SwapNotFlushedMessage(NoteSlot slot, const std::string& reason);
// A restore made the missing file, but the system failed to put its name on disk.
NoteMessage CreatedNotFlushedMessage(NoteSlot slot, const std::string& reason);
NoteMessage NoBackupMessage(NoteSlot slot);
NoteMessage BackupMissingMessage(const std::string& name);
NoteMessage BackupOfOtherNoteMessage(const std::string& name, NoteSlot slot);
NoteMessage BackupWrongSizeMessage(const std::string& name, std::uint64_t actualSize);
NoteMessage BackupNotAFileMessage(const std::string& name);
// `description` is the FileError's, as DescribeFileError words it.
NoteMessage ReadFailedMessage(const std::string& description);

// A FileError in words, after the full path of the file or folder when it names one: the file
// layer's failures are put into words here, with the other texts the user reads.
std::string DescribeFileError(const FileError& error);

// What `step` gives; or, when it throws FileError, what `said` makes of that failure in words: the
// one way an operation of the notes turns a file error into what it reports. An operation does so
// where it knows what the failure means to it (a save that could keep no backup, a listing that
// failed, one file among several it reports on); a read of the note it loads or saves, or of the
// backup it restores, throws on, for each program to report in its one place.
template <typename Step, typename Said>
auto FileErrorSaid(Step&& step, Said&& said) -> decltype(step()) {
    try {
        return step();
    } catch (const FileError& error) {
        return said(DescribeFileError(error));
    }
}

// What a restore of the note did, in the words the restore command prints and the window shows.
std::string RestoredText(NoteSlot slot, const Restored& restored);

// What the backups command and the window's backup list say of a note that has no backups.
inline constexpr std::string_view kNoBackupsText = "バックアップはありません.";

// What a message begins with when it tells of an error of the system's, the window's box for a
// failed read included.
inline constexpr std::string_view kErrorStart = "Error : ";

}  // namespace velmoria
