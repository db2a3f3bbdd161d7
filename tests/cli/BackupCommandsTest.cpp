// backups and restore, in-process: what the listing shows and in which order, and that a restore
// puts the right content back, refuses the wrong one and is itself backed up.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "Notes.h"
#include "support/FaultyFileSystem.h"
#include "support/OpenNotes.h"
#include "support/RestoreRefusals.h"
#include "support/TestFolder.h"
#include "support/UserTexts.h"

namespace velmoria::cli::test {
namespace {

using velmoria::test::Bytes;
using velmoria::test::CliBackupHeadingTexts;
using velmoria::test::CliNoteHeadingLine;
using velmoria::test::DifferenceWordsText;
using velmoria::test::InBackups;
using velmoria::test::kBackups;
using velmoria::test::RestoredOverDamagedText;
using velmoria::test::RestoredText;
using velmoria::test::TestFolder;
using Json = nlohmann::ordered_json;

// The backups table's headings, laid out over a note's backups of the fixture's names.
std::string HeadingLine() {
    const std::vector<std::string> headings = CliBackupHeadingTexts();
    return headings[0] + "  " + headings[1] + "               " + headings[2] + "\n";
}

const CorpsFlagSet kOld = {{{true, false}, {false, false}, {true, true}, {false, true}}};
const CorpsFlagSet kNewer = {{{false, true}, {true, false}, {false, false}, {true, true}}};
const CorpsFlagSet kNow = {{{true, true}, {true, true}, {true, true}, {true, true}}};

// Notes 0 and 1 in `folder`, and a backup folder whose names are not in time order when sorted by
// note, with a file of the wrong size and two that only look like backups.
void MakeNotesWithBackups(const TestFolder& folder) {
    folder.Write("UNIT0.DAT", WithFlags(30, kNow));
    folder.Write("UNIT1.DAT", WithFlags(31, kNow));
    std::filesystem::create_directory(folder.At(kBackups));
    folder.Write(InBackups("UNIT1-20200102-080000.DAT"), WithFlags(12, kNewer));
    folder.Write(InBackups("UNIT0-20200103-090000.DAT"), WithFlags(20, kOld));
    folder.Write(InBackups("UNIT1-20200101-235959.DAT"), WithFlags(11, kOld));
    folder.Write(InBackups("UNIT2-20200101-120000.DAT"), std::vector<std::uint8_t>(100, 0x07));
    folder.Write(InBackups("UNIT1-2020.DAT"), WithFlags(13, kOld));
    folder.Write(InBackups("notes.txt"), std::vector<std::uint8_t>{'x'});
}

// A game folder made so.
class BackupFolder : public testing::Test {
protected:
    BackupFolder() { MakeNotesWithBackups(folder); }

    // The backup's name when exactly one backup holds `image`.
    std::string BackupHolding(const UnitImage& image) const {
        std::vector<std::string> holding;
        for (const std::string& name : folder.Entries(kBackups)) {
            if (folder.Read(InBackups(name)) == Bytes(image)) holding.push_back(name);
        }
        EXPECT_EQ(holding.size(), 1u);
        return holding.empty() ? "" : holding.front();
    }

    // The table show gives for note 1 holding `image`, without its heading.
    std::string ShownTable(const UnitImage& image) const {
        folder.Write("UNIT1.DAT", image);
        const std::string shown = Run({"show", "--note", "1"}).out;
        return shown.substr(shown.find('\n') + 1);
    }

    Outcome Run(Words words) const { return RunCli(InFolder(std::move(words), folder.path())); }

    TestFolder folder;
};

std::vector<std::pair<int, std::string>> Listed(const Json& json) {
    std::vector<std::pair<int, std::string>> listed;
    for (const Json& entry : json.at("backups")) {
        listed.emplace_back(entry.at("note").get<int>(), entry.at("file").get<std::string>());
    }
    return listed;
}

struct ListingCase {
    Words words;
    std::vector<std::pair<int, std::string>> listed;
};

TEST_F(BackupFolder, ListsEachNotesBackupsOldestFirst) {
    const std::vector<ListingCase> cases = {
        {{"backups", "--json"},
         {{0, "UNIT0-20200103-090000.DAT"},
          {1, "UNIT1-20200101-235959.DAT"},
          {1, "UNIT1-20200102-080000.DAT"},
          {2, "UNIT2-20200101-120000.DAT"}}},
        {{"backups", "--json", "--note", "1"}, {{1, "UNIT1-20200101-235959.DAT"}, {1, "UNIT1-20200102-080000.DAT"}}},
        {{"backups", "--json", "--note", "0"}, {{0, "UNIT0-20200103-090000.DAT"}}},
        {{"backups", "--json", "--note", "3"}, {}},
    };
    for (const ListingCase& listing : cases) {
        SCOPED_TRACE(testing::PrintToString(listing.words));
        const Outcome outcome = Run(listing.words);
        EXPECT_EQ(Listed(Json::parse(outcome.out)), listing.listed);
    }
}

// The listing reads each backup once, for its difference and its corps alike: it reaches each
// backup's read steps exactly as often as one read of that backup does.
TEST_F(BackupFolder, ReadsEachBackupOnce) {
    std::map<std::string, int> reached;
    velmoria::test::FaultyFileSystem counting(velmoria::test::FaultStep::ReadBackup,
                                              [&reached](const std::string& path) { ++reached[path]; });
    Notes notes = velmoria::test::OpenNotes(folder.path(), counting);
    std::map<std::string, int> oneRead;
    for (const BackupFile& backup : notes.ListBackups(std::nullopt).value()) {
        reached.clear();
        static_cast<void>(notes.ReadBackup(backup));
        ASSERT_EQ(reached.size(), 1u) << backup.name;
        oneRead.insert(*reached.begin());
    }
    ASSERT_EQ(oneRead.size(), 4u);
    reached.clear();
    RunCli({"backups", "--dir", folder.path()}, counting);
    EXPECT_EQ(reached, oneRead);
}

// Each readable backup carries the corps object show gives for the same content, member for member
// and in the same order; the one of the wrong size carries the core's message instead, which also
// goes to standard error, and makes the listing fail.
TEST_F(BackupFolder, JsonCarriesTheCorpsAsShowGivesThemOrTheError) {
    const Outcome outcome = Run({"backups", "--json"});
    EXPECT_EQ(outcome.status, 1);
    const Json backups = Json::parse(outcome.out).at("backups");
    ASSERT_EQ(backups.size(), 4u);

    folder.Write("UNIT0.DAT", WithFlags(20, kOld));
    const Json shown = Json::parse(Run({"show", "--json", "--note", "0"}).out).at("notes").at(0);
    EXPECT_EQ(backups.at(0).at("corps").dump(), shown.at("corps").dump());
    EXPECT_EQ(backups.at(0).size(), 4u);  // note, file, corps and difference

    const Json& broken = backups.at(3);
    EXPECT_FALSE(broken.contains("corps"));
    const std::string error = velmoria::test::BackupWrongSizeText("UNIT2-20200101-120000.DAT", 100);
    EXPECT_EQ(broken.at("error").get<std::string>(), error);
    // Note 2 has a backup but no file to compare it with.
    EXPECT_EQ(outcome.err, ErrorLines({error, velmoria::test::MissingText(2)}));
}

// The difference of each backup from the note's file: the English keys of the corps whose flags
// differ, whether other bytes do, and whether the backup can be put back at all; null when the
// note's file cannot be read.
TEST_F(BackupFolder, JsonSaysHowEachBackupDiffersFromTheNotesFile) {
    folder.Write("UNIT0.DAT", WithFlags(20, kNewer));
    const Json backups = Json::parse(Run({"backups", "--json"}).out).at("backups");
    ASSERT_EQ(backups.size(), 4u);
    EXPECT_EQ(backups.at(0).at("difference").dump(),
              R"({"usable":true,"corps":["swordsmen","cavalry","dragonknights","engineers"],"otherBytes":false})");
    EXPECT_EQ(backups.at(1).at("difference").dump(),
              R"({"usable":true,"corps":["swordsmen","cavalry","engineers"],"otherBytes":true})");
    EXPECT_EQ(backups.at(2).at("difference").dump(),
              R"({"usable":true,"corps":["swordsmen","cavalry","dragonknights"],"otherBytes":true})");
    EXPECT_EQ(backups.at(3).at("difference").dump(), "null");

    folder.Write("UNIT2.DAT", WithFlags(32, kNow));
    const Json unusable = Json::parse(Run({"backups", "--json", "--note", "2"}).out).at("backups").at(0);
    EXPECT_EQ(unusable.at("difference").dump(), R"({"usable":false,"corps":[],"otherBytes":false})");
}

// A table of the backups with how each differs from the note's file, in the window's words, then
// each backup's corps as show gives them.
TEST_F(BackupFolder, PlainListingShowsTheDifferencesThenEachBackupsTable) {
    const Outcome outcome = Run({"backups", "--note", "1"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    const std::string table = HeadingLine() + "1       UNIT1-20200101-235959.DAT  " +
                              DifferenceWordsText({Corps::Swordsmen, Corps::Cavalry, Corps::Engineers}, true) + "\n" +
                              "1       UNIT1-20200102-080000.DAT  " +
                              DifferenceWordsText({Corps::Swordsmen, Corps::Cavalry, Corps::DragonKnights}, true) +
                              "\n";
    EXPECT_EQ(outcome.out, table + "\n" + CliNoteHeadingLine(1, "UNIT1-20200101-235959.DAT") +
                               ShownTable(WithFlags(11, kOld)) + "\n" +
                               CliNoteHeadingLine(1, "UNIT1-20200102-080000.DAT") + ShownTable(WithFlags(12, kNewer)));
}

// The backups of a note whose file is cut short are listed all the same, without their difference,
// and the note's problem is reported: they are what the file can be restored from.
TEST_F(BackupFolder, NoteCutShortStillListsItsBackups) {
    folder.Write("UNIT1.DAT", std::vector<std::uint8_t>(100, 0x01));
    const Outcome outcome = Run({"backups", "--note", "1"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find("\n\n")), HeadingLine() +
                                                                   "1       UNIT1-20200101-235959.DAT\n"
                                                                   "1       UNIT1-20200102-080000.DAT");
    EXPECT_EQ(outcome.err, ErrorLines({velmoria::test::WrongSizeText(1, 100)}));
}

// No backup folder is no backup; a game folder that is not there is an error, not an empty list.
TEST(BackupsCommand, SaysSoWhenThereIsNoBackup) {
    TestFolder folder;
    folder.Write("UNIT0.DAT", WithFlags(1, kNow));
    EXPECT_EQ(RunCli({"backups", "--dir", folder.path()}), (Outcome{0, velmoria::test::NoBackupsText() + "\n", ""}));
    EXPECT_EQ(RunCli({"backups", "--json", "--dir", folder.path()}), (Outcome{0, "{\"backups\":[]}\n", ""}));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"UNIT0.DAT"});

    const std::string missing = velmoria::test::Utf8FromPath(folder.At("no such folder"));
    for (const Words& words : {Words{"backups"}, Words{"backups", "--json"}}) {
        Words line = words;
        line.insert(line.end(), {"--dir", missing});
        EXPECT_EQ(RunCli(line), (Outcome{1, "", ErrorLines({velmoria::test::FolderUnavailableText(missing)})}));
    }
}

// The restore says which backup it put back, then shows the note as set shows a saved one; the
// content it replaced is kept as a backup of its own, so that naming it undoes the restore.
TEST_F(BackupFolder, RestoresTheNewestAndCanBeUndone) {
    const Outcome restored = Run({"restore", "--note", "1"});
    EXPECT_EQ(restored.status, 0);
    EXPECT_EQ(restored.err, "");
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(WithFlags(12, kNewer)));
    EXPECT_EQ(restored.out,
              velmoria::test::RestoredText("UNIT1-20200102-080000.DAT", 1) + "\n" + Run({"show", "--note", "1"}).out);
    EXPECT_EQ(folder.Read("UNIT0.DAT"), Bytes(WithFlags(30, kNow)));

    const std::string replaced = BackupHolding(WithFlags(31, kNow));
    ASSERT_TRUE(BackupSlot(replaced).has_value());
    EXPECT_EQ(*BackupSlot(replaced), 1);
    const Outcome undone = Run({"restore", "--note", "1", "--from", replaced});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(WithFlags(31, kNow)));
}

// A backup that holds what the note holds already is put back by writing nothing, and said so.
TEST_F(BackupFolder, RestoresTheNamedBackupOrSaysTheNoteHoldsIt) {
    const Words words = {"restore", "--note", "1", "--from", "UNIT1-20200101-235959.DAT"};
    const Outcome outcome = Run(words);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(
        outcome.out.rfind(RestoredText("UNIT1-20200101-235959.DAT", 1) + "\n" + CliNoteHeadingLine(1, "UNIT1.DAT"), 0),
        0u)
        << outcome.out;
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(WithFlags(11, kOld)));

    const std::vector<std::string> backups = folder.Entries(kBackups);
    const Outcome again = Run(words);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, velmoria::test::AlreadyRestoredText("UNIT1-20200101-235959.DAT", 1) + "\n" +
                             Run({"show", "--note", "1"}).out);
    EXPECT_EQ(folder.Entries(kBackups), backups);
}

// Another program that opens the note's file right after the swap (a game, a virus scanner) does
// not make the restore look failed: it says what it put back and shows the note from that, and the
// same command run again finds the note holding it, rather than undoing anything.
TEST_F(BackupFolder, RestoreReportsWhatItDidWhenTheNoteIsHeldRightAfter) {
    const Words words = {"restore", "--dir", folder.path(), "--note", "1", "--from", "UNIT1-20200101-235959.DAT"};
    std::shared_ptr<void> held;
    velmoria::test::FaultyFileSystem holding({}, [](const std::string&) {});
    holding.AfterSwap([&](const std::string&) { held = folder.HoldExclusively("UNIT1.DAT"); });
    const Outcome restored = RunCli(words, holding);
    ASSERT_TRUE(held) << "the swap was never flushed";
    EXPECT_EQ(restored.status, 0);
    EXPECT_EQ(restored.err, "");
    held.reset();
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(WithFlags(11, kOld)));
    EXPECT_EQ(restored.out,
              velmoria::test::RestoredText("UNIT1-20200101-235959.DAT", 1) + "\n" + Run({"show", "--note", "1"}).out);

    const std::vector<std::string> backups = folder.Entries(kBackups);
    const Outcome again = RunCli(words);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out.rfind(velmoria::test::AlreadyRestoredText("UNIT1-20200101-235959.DAT", 1) + "\n", 0), 0u)
        << again.out;
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(WithFlags(11, kOld)));
    EXPECT_EQ(folder.Entries(kBackups), backups);
}

// Each restore the core refuses ends with its message on standard error, every note and backup as
// it was.
TEST(RestoreCommand, RefusesWhatIsNotABackupOfTheNoteAndWritesNothing) {
    for (const velmoria::test::RestoreRefusal& refusal : velmoria::test::RestoreRefusals()) {
        SCOPED_TRACE(refusal.what);
        TestFolder folder;
        MakeNotesWithBackups(folder);
        folder.Write("UNIT2.DAT", WithFlags(32, kNow));
        folder.Write("UNIT3.DAT", WithFlags(33, kNow));
        refusal.make(folder);
        const auto backupNames = [&folder] {
            return folder.Exists(kBackups) ? folder.Entries(kBackups) : std::vector<std::string>{};
        };
        const std::vector<std::string> entries = folder.Entries();
        const std::vector<std::string> backups = backupNames();
        Words words = {"restore", "--dir", folder.path(), "--note", std::to_string(velmoria::test::kRefusedNote)};
        if (refusal.from) words.insert(words.end(), {"--from", *refusal.from});
        EXPECT_EQ(RunCli(words), (Outcome{1, "", ErrorLines({refusal.message})}));
        EXPECT_EQ(folder.Entries(), entries);
        EXPECT_EQ(backupNames(), backups);
        for (NoteSlot note = 0; note <= 3; ++note) {
            EXPECT_EQ(folder.Read(NoteFileName(note)), Bytes(WithFlags(static_cast<std::uint8_t>(30 + note), kNow)));
        }
    }
}

// A listing of the backup folder that the system cuts short (a failing disk, a network share cut
// off) is never taken for the whole folder: listing the backups, choosing the newest to restore and
// naming a save's backup each stop with the message, and nothing is written.
TEST_F(BackupFolder, ListingCutShortStopsEveryCommandThatListsAndWritesNothing) {
    struct Refusal {
        std::string what;
        Words words;
        std::string message;
    };
    const std::string backups = velmoria::test::Utf8FromPath(folder.At(kBackups));
    const std::string unreadable = velmoria::test::FolderUnreadableText(backups);
    const std::vector<Refusal> refusals = {
        {"backups", {"backups"}, unreadable},
        {"backups as JSON", {"backups", "--json", "--note", "1"}, unreadable},
        {"restore of the newest", {"restore", "--note", "1"}, unreadable},
        {"set, which makes a backup",
         {"set", "--note", "1", "all.air=off"},
         velmoria::test::BackupFailedText(1, velmoria::test::HardIOReason(backups))},
    };
    velmoria::test::FaultyFileSystem failingDisk(velmoria::test::FaultStep::ListBackupFolder,
                                                 velmoria::test::Throws(FileErrorKind::HardIO));
    const auto before = folder.Snapshot();
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        EXPECT_EQ(RunCli(InFolder(refusal.words, folder.path()), failingDisk),
                  (Outcome{1, "", ErrorLines({refusal.message})}));
        EXPECT_EQ(folder.Snapshot(), before);
    }
}

// A write whose swap the system then fails to put on disk took effect: the command says what it did
// as it would have, then that it could not be confirmed on disk, and ends with a status of its own.
// Running it again, as a player might who took it for a failure, undoes nothing.
TEST_F(BackupFolder, WriteNotConfirmedOnDiskIsReportedAsDoneWithItsOwnStatus) {
    struct Written {
        std::string what;
        Words words;
        UnitImage content;
        std::string said;  // the line before the note's table, if any
    };
    const std::string backup = "UNIT1-20200101-235959.DAT";
    const std::vector<Written> writes = {
        {"set",
         {"set", "--note", "1", "all.air=off"},
         WithFlags(31, {{{true, false}, {true, false}, {true, false}, {true, false}}}),
         ""},
        {"restore", {"restore", "--note", "1", "--from", backup}, WithFlags(11, kOld), RestoredText(backup, 1) + "\n"},
    };
    for (const Written& write : writes) {
        SCOPED_TRACE(write.what);
        folder.Write("UNIT1.DAT", WithFlags(31, kNow));
        std::string faulted;
        velmoria::test::FaultyFileSystem unflushable(velmoria::test::FaultStep::FlushSwap,
                                                     [&](const std::string& path) {
                                                         faulted = path;
                                                         velmoria::test::Throws(FileErrorKind::HardIO)(path);
                                                     });
        const Outcome outcome = RunCli(InFolder(write.words, folder.path()), unflushable);
        EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(write.content));
        EXPECT_EQ(outcome.status, 4);
        EXPECT_EQ(outcome.out, write.said + Run({"show", "--note", "1"}).out);
        EXPECT_EQ(outcome.err,
                  ErrorLines({velmoria::test::SwapNotFlushedText(1, velmoria::test::HardIOReason(faulted))}));

        const Outcome again = Run(write.words);
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(write.content));
    }
}

TEST(RestoreCommand, RefusesWhenThereIsNoBackupFolder) {
    TestFolder folder;
    folder.Write("UNIT0.DAT", WithFlags(1, kNow));
    const Outcome outcome = RunCli({"restore", "--dir", folder.path(), "--note", "0"});
    EXPECT_EQ(outcome, (Outcome{1, "", ErrorLines({velmoria::test::NoBackupText(0)})}));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"UNIT0.DAT"});
    EXPECT_EQ(folder.Read("UNIT0.DAT"), Bytes(WithFlags(1, kNow)));
}

// A note saved once, so that it has one backup, whose file a test then cuts short or deletes, as a
// user may find it: restore puts the backup the save made back, and says where the cut file went.
class NoteSavedOnce : public testing::Test {
protected:
    NoteSavedOnce() {
        folder.Write("UNIT1.DAT", WithFlags(1, kOld));
        EXPECT_EQ(Run({"set", "--note", "1", "all.ground=on"}).status, 0);
        backup = folder.Entries(kBackups).at(0);
    }

    Outcome Run(Words words) const { return RunCli(InFolder(std::move(words), folder.path())); }

    // The first line of what the restore printed, and the note shown after it as show shows it.
    void ExpectRestored(const Outcome& outcome, const std::string& said) const {
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.out, said + "\n" + Run({"show", "--note", "1"}).out);
        EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(WithFlags(1, kOld)));
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"UNIT1.DAT", kBackups}));
    }

    TestFolder folder;
    std::string backup;
};

TEST_F(NoteSavedOnce, RestorePutsBackANoteCutShortAndKeepsWhatItHeld) {
    const std::vector<std::uint8_t> cut(100, 0x5A);
    folder.Write("UNIT1.DAT", cut);
    const Outcome outcome = Run({"restore", "--note", "1"});
    const std::vector<std::string> backups = folder.Entries(kBackups);
    ASSERT_EQ(backups.size(), 2u);
    const std::string kept = backups.at(backups.at(0) == backup ? 1 : 0);
    EXPECT_TRUE(kept.starts_with("UNIT1-") && kept.ends_with("-damaged.DAT")) << kept;
    EXPECT_EQ(folder.Read(InBackups(kept)), cut);
    ExpectRestored(outcome, RestoredOverDamagedText(backup, 1, kept));
    // What was kept is no backup of the note.
    EXPECT_EQ(Listed(Json::parse(Run({"backups", "--json"}).out)),
              (std::vector<std::pair<int, std::string>>{{1, backup}}));
}

TEST_F(NoteSavedOnce, RestoreRecreatesADeletedNote) {
    std::filesystem::remove(folder.At("UNIT1.DAT"));
    const Outcome outcome = Run({"restore", "--note", "1", "--from", backup});
    ExpectRestored(outcome, RestoredText(backup, 1));
    EXPECT_EQ(folder.Entries(kBackups), std::vector<std::string>{backup});
}

}  // namespace
}  // namespace velmoria::cli::test
