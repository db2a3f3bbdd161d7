// How a backup differs from the note's file, in the words both programs show, and what a restore
// says it did.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "BackupDifference.h"
#include "FileError.h"
#include "Notes.h"
#include "support/FaultyFileSystem.h"
#include "support/MessageLog.h"
#include "support/OpenNotes.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"
#include "support/UserTexts.h"

namespace velmoria {
namespace {

using test::DifferenceWordsText;
using test::FlagByte;
using test::InBackups;
using test::kBackups;
using test::MessageLog;
using test::MissingText;
using test::OpenNotes;
using test::PatternImage;
using test::SameContentText;
using test::TestFolder;
using test::UnusableBackupText;
using test::WrongSizeText;

// As the file layer joins a folder's path and a name in what it reports.
#ifdef _WIN32
const std::string kPathSeparator = "\\";
#else
const std::string kPathSeparator = "/";
#endif

// A change to a copy of the note, and how the copy then differs from the note.
struct DifferenceCase {
    const char* what;
    std::function<void(UnitImage&)> change;
    BackupDifference difference;
    std::string text;
};

// XOR makes the byte differ whatever the pattern put there; setting the bit could leave it as it
// was. It also touches the air flag alone, so no other bit of the byte counts as changed.
void FlipAir(UnitImage& image, Corps corps, std::size_t unit) { FlagByte(image, corps, unit) ^= FLAG_AIR; }

// Each case changes a fresh copy of one note and checks the comparison's result, its wording, and
// that swapping the two images gives the same result. The cases separate the two things a
// difference records: the corps whose ground or air flags changed, and whether anything else did.
TEST(BackupDifference, NamesTheCorpsWhoseFlagsDifferThenTheOtherBytes) {
    const std::vector<DifferenceCase> cases = {
        {"nothing", [](UnitImage&) {}, {}, SameContentText()},
        {"the cavalry's display unit",
         [](UnitImage& image) { FlipAir(image, Corps::Cavalry, 0); },
         {.corps = {Corps::Cavalry}},
         DifferenceWordsText({Corps::Cavalry}, false)},
        {"a swordsman the window does not show",
         [](UnitImage& image) { FlagByte(image, Corps::Swordsmen, 3) ^= FLAG_GROUND; },
         {.corps = {Corps::Swordsmen}},
         DifferenceWordsText({Corps::Swordsmen}, false)},
        {"two corps, named in corps order",
         [](UnitImage& image) {
             // The engineers are changed before the cavalry on purpose: the expected list has the
             // cavalry first, so its order cannot come from the order of the changes.
             FlipAir(image, Corps::Engineers, 3);
             FlipAir(image, Corps::Cavalry, 1);
         },
         {.corps = {Corps::Cavalry, Corps::Engineers}},
         DifferenceWordsText({Corps::Cavalry, Corps::Engineers}, false)},
        {"a flag byte's other bits",
         [](UnitImage& image) { FlagByte(image, Corps::DragonKnights, 1) ^= 0x04; },
         {.otherBytes = true},
         DifferenceWordsText({}, true)},
        {"the first byte",
         [](UnitImage& image) { image[0] ^= 0x01; },
         {.otherBytes = true},
         DifferenceWordsText({}, true)},
        {"the last byte",
         [](UnitImage& image) { image.back() ^= 0x80; },
         {.otherBytes = true},
         DifferenceWordsText({}, true)},
        {"flags and other bytes",
         [](UnitImage& image) {
             FlipAir(image, Corps::DragonKnights, 1);
             // The same ground flag counts as a corps difference only in a corps's own entry. Here
             // it must show up as otherBytes, next to the dragon knights' real flag change.
             image[73 + kFlagByteOffset] ^= FLAG_GROUND;  // entry 1 belongs to no corps
         },
         {.corps = {Corps::DragonKnights}, .otherBytes = true},
         DifferenceWordsText({Corps::DragonKnights}, true)},
        {"everything",
         [](UnitImage& image) {
             for (Corps corps : kAllCorps) FlipAir(image, corps, 0);
             // Flips all eight bits of a byte that is no corps's flag byte, so that otherBytes is
             // set along with all four corps.
             image[1] ^= 0xFF;
         },
         {.corps = {Corps::Swordsmen, Corps::Cavalry, Corps::DragonKnights, Corps::Engineers}, .otherBytes = true},
         DifferenceWordsText({Corps::Swordsmen, Corps::Cavalry, Corps::DragonKnights, Corps::Engineers}, true)},
    };
    const UnitImage note = PatternImage(7);
    for (const DifferenceCase& entry : cases) {
        SCOPED_TRACE(entry.what);
        // Copied anew for each case, so that one case's change does not carry over into the next.
        UnitImage backup = note;
        entry.change(backup);
        const BackupDifference difference = CompareWithNote(note, backup);
        EXPECT_EQ(difference, entry.difference);
        EXPECT_EQ(DifferenceText(difference), entry.text);
        // Which image is the note and which the backup must make no difference to what is
        // reported.
        EXPECT_EQ(CompareWithNote(backup, note), difference);
    }
    // CompareWithNote is given two whole images above, so the unusable state is built by hand here
    // to check its wording.
    EXPECT_EQ(DifferenceText({.usable = false}), UnusableBackupText());
}

// Gives each test a folder and a message log of its own. The note's image is only held in memory:
// a test that needs UNIT1.DAT on disk writes it itself, and one that does not thereby tests a
// missing note.
class CompareBackupsTest : public testing::Test {
protected:
    void WriteBackup(const std::string& name, const UnitImage& content) const {
        // Does nothing when the folder is there already, so backups can be written one after
        // another. A test that has not called this yet has no backup folder at all.
        std::filesystem::create_directories(folder.At(kBackups));
        folder.Write(InBackups(name), content);
    }
    // Opens the notes anew on every call, so the result reflects the files as they are now. A
    // failure comes back as an empty value, with its text in the log.
    std::optional<NoteBackups> Compare(NoteSlot slot) {
        return log.Value(OpenNotes(folder.path()).CompareBackups(slot));
    }

    TestFolder folder;
    MessageLog log;
    UnitImage note = PatternImage(1);
};

// Six files are written but only four rows expected: the backup of note 2 and the damaged copy of
// note 1 must both be left out, although their names carry the latest dates.
TEST_F(CompareBackupsTest, ListsTheNotesBackupsNewestFirstEachWithItsDifference) {
    folder.Write("UNIT1.DAT", note);
    UnitImage cavalry = note;
    FlipAir(cavalry, Corps::Cavalry, 2);
    UnitImage other = note;
    other[5] ^= 0x10;
    WriteBackup("UNIT1-20261215-090000.DAT", cavalry);
    WriteBackup("UNIT1-20261216-024500.DAT", other);
    // The same second as the file above, but with the number 2, so it counts as the newer of the
    // two and comes first in the expected rows.
    WriteBackup("UNIT1-20261216-024500-2.DAT", note);
    // 100 bytes are no unit file. Such a backup is still listed in its place by time, with a
    // difference that says it is unusable.
    folder.Write(InBackups("UNIT1-20261216-030000.DAT"), std::vector<std::uint8_t>(100, 0));
    WriteBackup("UNIT2-20261217-000000.DAT", PatternImage(2));
    WriteBackup("UNIT1-20261218-000000-damaged.DAT", PatternImage(3));

    const std::optional<NoteBackups> compared = Compare(1);
    ASSERT_TRUE(compared);
    EXPECT_EQ(compared->noteUnreadable, std::nullopt);
    // Pairs of name and wording let one comparison check the order, the selection and each
    // difference together.
    std::vector<std::pair<std::string, std::string>> rows;
    for (const ComparedBackup& entry : compared->backups) {
        EXPECT_EQ(entry.backup.slot, 1);
        ASSERT_TRUE(entry.difference) << entry.backup.name;
        rows.emplace_back(entry.backup.name, DifferenceText(*entry.difference));
    }
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                        {"UNIT1-20261216-030000.DAT", UnusableBackupText()},
                        {"UNIT1-20261216-024500-2.DAT", SameContentText()},
                        {"UNIT1-20261216-024500.DAT", DifferenceWordsText({}, true)},
                        {"UNIT1-20261215-090000.DAT", DifferenceWordsText({Corps::Cavalry}, false)},
                    }));
    // The unusable backup is reported through its row alone, not as a failure.
    EXPECT_TRUE(log.messages.empty());
}

// The note's file that cannot be read leaves every difference empty, and says why in its own
// member: the listing itself succeeded.
TEST_F(CompareBackupsTest, NoteThatCannotBeReadLeavesTheDifferencesEmpty) {
    WriteBackup("UNIT1-20261216-024500.DAT", note);
    WriteBackup("UNIT1-20261216-030000.DAT", PatternImage(2));
    // The order matters, since both cases share the folder: the first needs UNIT1.DAT to be
    // missing, and the second creates it with the wrong size.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] {}, MissingText(1)},
        {[this] { folder.Write("UNIT1.DAT", std::vector<std::uint8_t>(100, 0)); }, WrongSizeText(1, 100)},
    };
    for (const auto& [make, text] : cases) {
        SCOPED_TRACE(text);
        make();
        const std::optional<NoteBackups> compared = Compare(1);
        ASSERT_TRUE(compared);
        ASSERT_TRUE(compared->noteUnreadable);
        EXPECT_EQ(compared->noteUnreadable->text, text);
        ASSERT_EQ(compared->backups.size(), 2u);
        EXPECT_EQ(compared->backups.front().backup.name, "UNIT1-20261216-030000.DAT");
        // This holds even for the older backup, whose content is the fixture's note: without a
        // readable file there is nothing to compare it with.
        for (const ComparedBackup& entry : compared->backups) EXPECT_EQ(entry.difference, std::nullopt);
        EXPECT_TRUE(log.messages.empty());
    }
}

// Goes through three states: no backup folder at all, a backup folder that holds only another
// note's backup, and a game folder that does not exist. The first two are successes with an empty
// list; the last already fails when the notes are opened.
TEST_F(CompareBackupsTest, NoBackupsIsAnEmptyListAndAFolderThatIsNotThereIsAFailure) {
    // The note's missing file is no concern of a note without backups.
    const std::optional<NoteBackups> none = Compare(3);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->backups.empty());
    EXPECT_EQ(none->noteUnreadable, std::nullopt);
    WriteBackup("UNIT1-20261216-024500.DAT", note);
    EXPECT_TRUE(Compare(3)->backups.empty());
    EXPECT_TRUE(log.messages.empty());

    const std::string missing = folder.path() + "/missing";
    EXPECT_FALSE(log.Value(Notes::Open(NativeEnvironment(), missing)));
    EXPECT_EQ(log.OnlyText(), test::FolderUnavailableText(missing));
}

// A backup folder whose listing the system refuses, as Windows does for a folder the user may not
// read, is reported as one that cannot be opened.
TEST_F(CompareBackupsTest, BackupFolderThatCannotBeListedIsAFailure) {
    // The note and its backup are both good, so the refused listing is the only thing that can
    // make the comparison fail.
    folder.Write("UNIT1.DAT", note);
    WriteBackup("UNIT1-20261216-024500.DAT", note);
    test::FaultyFileSystem refusing(test::FaultStep::ListBackupFolder, test::Throws(FileErrorKind::AccessDenied));
    EXPECT_FALSE(log.Value(OpenNotes(folder.path(), refusing).CompareBackups(1)));
    EXPECT_EQ(log.OnlyText(), test::FolderUnreadableText(folder.path() + kPathSeparator + kBackups));
}

// The backup the window selects for a restore is the one a restore that names none takes: the
// newest that would change the note's file, or the newest when none would or the file is no unit
// file. A backup that is no unit file is passed over, as no restore can put it back.
struct ChoiceCase {
    const char* what;
    std::vector<std::uint8_t> seeds;                // the backups' contents, oldest first; 0 is no unit file
    std::optional<std::vector<std::uint8_t>> note;  // the note's file, as PatternImage(1) or damaged
    // An index into the compared backups, so it runs the opposite way to seeds: 0 is the last
    // seed.
    std::size_t taken;                              // newest first
    bool restores = true;                           // whether the restore goes through
};

// Checks BackupARestoreTakes against a table, then runs a real restore without a name and expects
// it to report the same backup, so that the window's selection and the restore cannot drift apart.
TEST_F(CompareBackupsTest, TheBackupARestoreTakesIsTheNewestThatDiffers) {
    const std::vector<std::uint8_t> unit = test::Bytes(note);
    // The note is PatternImage(1), so a seed of 1 is a backup that would change nothing. With
    // seeds 2, 3, 1 the newest equals the note and is passed over, which leaves index 1, the
    // backup of seed 3. With 1, 1 nothing differs and the choice falls back to index 0.
    const std::vector<ChoiceCase> cases = {
        {"the newest differs", {2, 3}, unit, 0},
        {"the newest is the same", {2, 3, 1}, unit, 1},
        {"the two newest are the same", {2, 1, 1}, unit, 2},
        {"every one is the same", {1, 1}, unit, 0},
        {"the note is cut short", {2, 1}, std::vector<std::uint8_t>(100, 7), 0},
        {"the newest is no unit file", {2, 0}, unit, 1, false},
    };
    for (const ChoiceCase& choice : cases) {
        SCOPED_TRACE(choice.what);
        // The previous case's restore may have rewritten the note and added a backup, either of
        // which would change the choice, so each case starts from an empty folder.
        for (const std::string& name : folder.Entries()) std::filesystem::remove_all(folder.At(name));
        for (std::size_t at = 0; at < choice.seeds.size(); ++at) {
            // The position becomes the last digit of the seconds, so later seeds get newer names:
            // 024500, 024501, 024502. This holds for up to ten seeds; an eleventh would make the
            // time one digit too long.
            const std::string name = "UNIT1-20261216-02450" + std::to_string(at) + ".DAT";
            if (choice.seeds[at] == 0) {
                // Written first as a good backup only so that the backup folder exists; the next
                // line replaces the content with 100 bytes that are no unit file.
                WriteBackup(name, note);
                folder.Write(InBackups(name), std::vector<std::uint8_t>(100, 0));
            } else {
                WriteBackup(name, PatternImage(choice.seeds[at]));
            }
        }
        if (choice.note) folder.Write("UNIT1.DAT", *choice.note);
        const std::optional<NoteBackups> compared = Compare(1);
        ASSERT_TRUE(compared);
        EXPECT_EQ(BackupARestoreTakes(compared->backups), choice.taken);
        // Where no restore is expected to go through, only the choice itself is checked.
        if (!choice.restores) continue;
        const std::optional<Restored> restored = log.Value(OpenNotes(folder.path()).Restore(1, std::nullopt));
        ASSERT_TRUE(restored) << log.Texts();
        EXPECT_EQ(restored->backup, compared->backups[choice.taken].backup.name);
    }
    // An empty list gives no index, which must stay distinct from index 0, the newest backup.
    EXPECT_EQ(BackupARestoreTakes({}), std::nullopt);
}

// The wording depends on two things: whether the note's file was changed, and whether a damaged
// file's name is given. The last case names one, and its text must mention both files.
TEST(RestoredText, SaysWhatTheRestoreDid) {
    const std::vector<std::pair<Restored, std::string>> cases = {
        {{"UNIT1-20200102-080000.DAT", true}, test::RestoredText("UNIT1-20200102-080000.DAT", 1)},
        {{"UNIT1-20200101-235959.DAT", false}, test::AlreadyRestoredText("UNIT1-20200101-235959.DAT", 1)},
        {{"UNIT1-20200102-080000.DAT", true, "UNIT1-20261216-120000-damaged.DAT"},
         test::RestoredOverDamagedText("UNIT1-20200102-080000.DAT", 1, "UNIT1-20261216-120000-damaged.DAT")},
    };
    for (const auto& [restored, text] : cases) EXPECT_EQ(RestoredText(1, restored), text);
}

}  // namespace
}  // namespace velmoria
