/*
 * Builds a table of restore requests that must fail, pairing a function that prepares the game
 * folder with the name asked for and the problem and message expected. Building the table leaves
 * the disk alone; files appear only when a caller runs an entry's `make`. Those functions are
 * stored as plain function pointers and so can capture nothing, which is why the file names are
 * constants at namespace scope, shared with the expected messages. The constants are built at
 * start-up, so the table must not be asked for from another file's static initializer.
 */
#include "RestoreRefusals.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "UnitFiles.h"
#include "UserTexts.h"

namespace velmoria::test {
namespace {

const std::string kOtherNotesBackup = "UNIT2-20261216-024500.DAT";
const std::string kNoBackupsName = "notes.txt";
// Begins and ends as a backup of note 1 does, but has four digits where the date and time belong.
const std::string kLikeABackupsName = "UNIT1-2020.DAT";
// Leads from the backup folder back up into the game folder, to a file that does exist, so the
// refusal cannot come from a missing file.
const std::string kOutsideTheBackups = "../UNIT1.DAT.txt";
const std::string kNotThere = "UNIT1-20261214-000000.DAT";
const std::string kWrongSize = "UNIT1-20261216-024501.DAT";
// The year 2999 makes this the newest backup even where the folder already has some of its own.
const std::string kNewestWrongSize = "UNIT1-29991231-235959.DAT";
const std::string kFolderNamedAsABackup = "UNIT1-20261216-024502.DAT";

// Works with or without an existing backup folder, since create_directories accepts one that is
// there.
void PutInBackups(const TestFolder& game, std::string_view name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(game.At(kBackups));
    game.Write(InBackups(name), bytes);
}

}  // namespace

std::vector<RestoreRefusal> RestoreRefusals() {
    return {
        {"another note's backup",
         [](const TestFolder& game) { PutInBackups(game, kOtherNotesBackup, Bytes(PatternImage(2))); },
         kOtherNotesBackup, NoteProblem::BackupOfOtherNote, BackupOfOtherNoteText(kOtherNotesBackup, kRefusedNote)},
        {"a file of no backup's name",
         [](const TestFolder& game) { PutInBackups(game, kNoBackupsName, Bytes(PatternImage(4))); }, kNoBackupsName,
         NoteProblem::BackupOfOtherNote, BackupOfOtherNoteText(kNoBackupsName, kRefusedNote)},
        {"a name only like a backup's",
         [](const TestFolder& game) { PutInBackups(game, kLikeABackupsName, Bytes(PatternImage(5))); },
         kLikeABackupsName, NoteProblem::BackupOfOtherNote, BackupOfOtherNoteText(kLikeABackupsName, kRefusedNote)},
        {"a file beside the backup folder",
         [](const TestFolder& game) {
             std::filesystem::create_directories(game.At(kBackups));
             game.Write("UNIT1.DAT.txt", PatternImage(4));
         },
         kOutsideTheBackups, NoteProblem::BackupOfOtherNote, BackupOfOtherNoteText(kOutsideTheBackups, kRefusedNote)},
        {"a backup that is not there",
         [](const TestFolder& game) { std::filesystem::create_directories(game.At(kBackups)); }, kNotThere,
         NoteProblem::BackupMissing, BackupMissingText(kNotThere)},
        {"a backup of the wrong size",
         [](const TestFolder& game) {
             // One byte short, the closest size below the right one.
             PutInBackups(game, kWrongSize, std::vector<std::uint8_t>(kUnitFileSize - 1, 0));
         },
         kWrongSize, NoteProblem::BackupWrongSize, BackupWrongSizeText(kWrongSize, kUnitFileSize - 1)},
        {"the newest backup of the wrong size",
         [](const TestFolder& game) { PutInBackups(game, kNewestWrongSize, std::vector<std::uint8_t>(13, 0x07)); },
         std::nullopt, NoteProblem::BackupWrongSize, BackupWrongSizeText(kNewestWrongSize, 13)},
        {"a folder of a backup's name",
         [](const TestFolder& game) { std::filesystem::create_directories(game.At(InBackups(kFolderNamedAsABackup))); },
         kFolderNamedAsABackup, NoteProblem::BackupNotAFile, BackupNotAFileText(kFolderNamedAsABackup)},
        {"no backup folder", [](const TestFolder& game) { std::filesystem::remove_all(game.At(kBackups)); },
         std::nullopt, NoteProblem::NoBackup, NoBackupText(kRefusedNote)},
        {"only other notes' backups",
         [](const TestFolder& game) {
             // The note's own backups go first; otherwise one of them would be the newest and the
             // restore would succeed.
             std::filesystem::remove_all(game.At(kBackups));
             PutInBackups(game, kOtherNotesBackup, Bytes(PatternImage(2)));
         },
         std::nullopt, NoteProblem::NoBackup, NoBackupText(kRefusedNote)},
    };
}

}  // namespace velmoria::test
