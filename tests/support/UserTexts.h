#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "CorpsTable.h"
#include "NoteSlot.h"

namespace velmoria::test {

// Every text a user reads that a test expects, written out here once (UserTexts.cpp) and never
// built with the code under test, so that a change to a message shows as a failing test. The parts
// that vary are passed in as the user sees them: a note's number, a size in bytes, a file or folder
// as its full path, a backup by its name.

// What the core says about a note and its folder.
std::string MissingText(NoteSlot slot);
std::string OpenRefusedText();
std::string WrongSizeText(NoteSlot slot, std::uint64_t size);
std::string FolderUnavailableText(std::string_view folder);
std::string FolderUnreadableText(std::string_view folder);
std::string ChangedOnDiskText(NoteSlot slot);
// That message as each program shows it, with its own word on what to do.
std::string WindowChangedOnDiskText(NoteSlot slot);
std::string CliChangedOnDiskText(NoteSlot slot);

// What the core says when a save writes nothing, or cannot vouch for what it wrote; `reason` is
// one of the reasons below.
std::string BackupFailedText(NoteSlot slot, std::string_view reason);
std::string SaveFailedText(NoteSlot slot, std::string_view reason);
std::string SwapNotFlushedText(NoteSlot slot, std::string_view reason);
// A restore made the missing note file, but cannot vouch that its name is on the disk.
std::string CreatedNotFlushedText(NoteSlot slot, std::string_view reason);

// Reasons: a file in the place of the backup folder, and a failure the system reported for a file.
std::string BackupFolderIsFileReason();
std::string GenericFailureReason(std::string_view path);
std::string AccessDeniedReason(std::string_view path);
std::string DiskFullReason(std::string_view path);
std::string HardIOReason(std::string_view path);  // a path left empty names no file
std::string SharingViolationReason(std::string_view path);
std::string EndOfFileReason(std::string_view path);

// What the core says when it refuses to restore a backup.
std::string NoBackupText(NoteSlot slot);
std::string BackupMissingText(std::string_view backup);
std::string BackupOfOtherNoteText(std::string_view backup, NoteSlot slot);
std::string BackupWrongSizeText(std::string_view backup, std::uint64_t size);
std::string BackupNotAFileText(std::string_view backup);

// What a restore says it did: put `backup` back, found the note holding it already, or put it back
// over a file that was no unit file, kept as `keptAs` in the backup folder.
std::string RestoredText(std::string_view backup, NoteSlot slot);
std::string AlreadyRestoredText(std::string_view backup, NoteSlot slot);
std::string RestoredOverDamagedText(std::string_view backup, NoteSlot slot, std::string_view keptAs);

// A corps's and a flag's names, as the window's boxes show them and the command line takes them.
std::string CorpsCaptionText(Corps corps);
std::string FlagCaptionText(Flag flag);

// How a backup differs from the note's file, as the backups list and the command line say it: the
// same content, the corps whose flags differ (their captions, each once, in corps order), the other
// bytes, and a backup that is no unit file.
std::string SameContentText();
std::string DifferenceWordsText(std::initializer_list<Corps> corps, bool otherBytes);
std::string UnusableBackupText();

// The window's own texts.
std::string WindowTitleText();
std::string NoteRowText(NoteSlot slot);
std::string NoteColumnText();
std::string ChangeButtonText();
std::string ExitButtonText();
std::string NothingLoadedText();
// The two entries the window adds to its system menu.
std::string BackupsMenuText();
std::string AboutMenuText();
std::string AboutBoxTitleText();
// The title of every message box of Velmoria.exe: the program's file name without its extension.
std::string MessageBoxTitleText();
// The box for a file error that reaches the application, with the failure as the reasons say it.
std::string FileErrorBoxText(std::string_view failure);

// velmoria-cli's own texts: the line each problem takes on standard error, what ends the line of a
// usage error, and what backups says of a folder without backups.
std::string CliErrorLine(std::string_view problem);
std::string TryHelpText();
std::string NoBackupsText();
// velmoria-cli's help: the program's description that opens the whole help, the usage line of a
// command's own help, and how every help ends, with the corps and flags a change names for `set`'s
// and the whole help.
std::string CliHelpDescriptionText();
std::string CliUsageLine(std::string_view command);
std::string CliHelpFooterText(bool changes);

// What velmoria-cli says is wrong with a command line: no command; words it cannot use; an option
// (--note, --dir, ...) given no value, an empty one, twice, or a value when it takes none; a
// required option or the changes missing; a note's number that is none or names no note; and a
// change (CORPS.FLAG=on|off, as typed) naming no corps, no flag or no value, or not of that form.
std::string UsageNoCommandText();
std::string UsageUnexpectedWordsText(std::initializer_list<std::string_view> words);
std::string UsageNoValueText(std::string_view option);
std::string UsageEmptyValueText(std::string_view option);
std::string UsageOnceOnlyText(std::string_view option);
std::string UsageTakesNoValueText(std::string_view option);
std::string UsageMissingText(std::string_view option);
std::string UsageNotANoteNumberText(std::string_view word);
std::string UsageNoSuchNoteText(std::string_view word);
std::string UsageUnknownCorpsText(std::string_view change, std::string_view corps);
std::string UsageUnknownFlagText(std::string_view change, std::string_view flag);
std::string UsageUnknownValueText(std::string_view change, std::string_view value);
std::string UsageChangeWithoutValueText(std::string_view change);
std::string UsageNotAChangeText(std::string_view change);

// What the backups dialog's status line adds while the selected backup holds what the note holds.
std::string SelectedIsSameText();
// The backups dialog's title, the label of its list of notes, and its two buttons.
std::string BackupsDialogTitleText();
std::string NoteLabelText();
std::string RestoreButtonText();
std::string CloseButtonText();
// The backups dialog's column headings, left to right, and what follows the oldest backup's time.
std::vector<std::string> BackupColumnTexts();
std::string OldestBackupText();

// The headings of velmoria-cli's backups table, left to right.
std::vector<std::string> CliBackupHeadingTexts();
// The line that heads the corps show gives of a note's file, or of one of its backups by name.
std::string CliNoteHeadingLine(NoteSlot slot, std::string_view file);
// The table of corps under that line: each corps's shown flags, and whether every unit of the corps
// carries them (`uniform`, in corps order).
std::string CliCorpsTableText(const CorpsFlagSet& shown, const std::array<bool, kAllCorps.size()>& uniform);

// What each program says it is in its version record, which the system shows in its properties.
std::string EditorFileDescriptionText();
std::string CliFileDescriptionText();

// What both programs say of a failure they did not foresee, with the failure's own words, if any.
std::string UnexpectedErrorText(std::string_view detail);
// The start of the text for a dialog Windows could not make, before the system's error code.
std::string DialogNotMadeTextStart(int dialogId);

}  // namespace velmoria::test
