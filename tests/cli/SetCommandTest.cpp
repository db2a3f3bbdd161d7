/*
 * Runs the `set` command in process on temporary game folders and compares the note's bytes, the
 * note beside it and the backups with what the change should leave. Expected files come from the
 * same `WithFlags` as the starting ones, so the comparisons cover the whole file and not just its
 * flags. A parameterized suite then spoils note 1 in each way the shared list offers and checks
 * that the command refuses it and leaves the folder as it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Backups.h"
#include "CliFixture.h"
#include "support/BadUnitFiles.h"
#include "support/TestFolder.h"
#include "support/UserTexts.h"

namespace velmoria::cli::test {
namespace {

using velmoria::test::BadUnitFile;
using velmoria::test::BadUnitFileName;
using velmoria::test::Bytes;
using velmoria::test::FileContents;
using velmoria::test::kBadUnitFiles;
using velmoria::test::TestFolder;

// Pairs are {ground, air}, in the order swordsmen, cavalry, dragon knights, engineers. Each of the
// four combinations occurs once, so a change that lands on the wrong corps or flag shows up.
const CorpsFlagSet kStart = {{{true, false}, {false, false}, {true, true}, {false, true}}};

struct SetCase {
    Words changes;
    CorpsFlagSet expected;
};

TEST(SetCommand, ChangesOnlyTheNamedFlagsInEveryUnitOfEachCorps) {
    // Changes apply from left to right and a later one wins. In the fourth case `all.air=on` sets
    // every air flag, then `engineers.air=off` clears the engineers' again, which leaves them
    // {false, false}. The fifth case ends where it began, so it expects no backup.
    const std::vector<SetCase> cases = {
        {{"cavalry.air=on"}, {{{true, false}, {false, true}, {true, true}, {false, true}}}},
        {{"swordsmen.ground=off", "dragonknights.air=off"},
         {{{false, false}, {false, false}, {true, false}, {false, true}}}},
        {{"all.ground=off"}, {{{false, false}, {false, false}, {false, true}, {false, true}}}},
        {{"all.air=on", "engineers.air=off", "cavalry.ground=on"},
         {{{true, true}, {true, true}, {true, true}, {false, false}}}},
        {{"engineers.air=off", "engineers.air=on"}, kStart},
        {{"騎馬隊.航空=on", "剣士隊.ground=off"}, {{{false, false}, {false, true}, {true, true}, {false, true}}}},
    };
    for (const SetCase& setCase : cases) {
        SCOPED_TRACE(testing::PrintToString(setCase.changes));
        TestFolder folder;
        folder.Write("UNIT2.DAT", WithFlags(5, kStart));
        folder.Write("UNIT3.DAT", WithFlags(6, kStart));
        Words words = {"set", "--dir", folder.path(), "--note", "2"};
        words.insert(words.end(), setCase.changes.begin(), setCase.changes.end());

        const Outcome outcome = RunCli(words);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.out.rfind(velmoria::test::CliNoteHeadingLine(2, "UNIT2.DAT"), 0), 0u) << outcome.out;
        EXPECT_EQ(folder.Read("UNIT2.DAT"), Bytes(WithFlags(5, setCase.expected)));
        EXPECT_EQ(folder.Read("UNIT3.DAT"), Bytes(WithFlags(6, kStart)));
        // The only addition is the backup of what a save that changed the note replaced.
        const bool changed = WithFlags(5, setCase.expected) != WithFlags(5, kStart);
        std::vector<std::string> entries = {"UNIT2.DAT", "UNIT3.DAT"};
        if (changed) entries.emplace_back(kBackupFolder);
        EXPECT_EQ(folder.Entries(), entries);
        EXPECT_EQ(velmoria::test::BackupContents(folder),
                  changed ? FileContents{Bytes(WithFlags(5, kStart))} : FileContents{});
    }
}

// The window shows each corps's display entry and its change command writes what it shows into
// every unit, so units that disagreed come to agree with it, in the named corps and the others.
TEST(SetCommand, UnitsThatDisagreeTakeTheShownFlags) {
    TestFolder folder;
    UnitImage note = WithFlags(7, kStart);
    // XOR flips a flag whatever it was. Entry 0 is the one shown, so the engineers, {false, true}
    // in `kStart`, now show {false, false} and all their units must take that. The swordsmen's
    // entry 3 and the cavalry's entry 1 are not shown, so their flips must vanish.
    FlagByte(note, Corps::Swordsmen, 3) ^= FLAG_GROUND | FLAG_AIR;
    FlagByte(note, Corps::Engineers, 0) ^= FLAG_AIR;
    FlagByte(note, Corps::Cavalry, 1) ^= FLAG_GROUND;
    folder.Write("UNIT0.DAT", note);

    const Outcome outcome = RunCli({"set", "--dir", folder.path(), "--note", "0", "cavalry.air=on"});
    EXPECT_EQ(outcome.status, 0);
    const CorpsFlagSet expected = {{{true, false}, {false, true}, {true, true}, {false, false}}};
    EXPECT_EQ(folder.Read("UNIT0.DAT"), Bytes(WithFlags(7, expected)));
    EXPECT_EQ(outcome.out, velmoria::test::CliNoteHeadingLine(0, "UNIT0.DAT") +
                               velmoria::test::CliCorpsTableText(expected, {true, true, true, true}));
}

class SetCommandBadFileTest : public testing::TestWithParam<BadUnitFile> {};

TEST_P(SetCommandBadFileTest, IsReportedAndNothingWritten) {
    constexpr NoteSlot kSlot = 1;
    TestFolder folder;
    folder.Write("UNIT0.DAT", WithFlags(2, kStart));
    folder.Write(NoteFileName(kSlot), WithFlags(1, kStart));
    GetParam().Make(folder, kSlot);
    // Taken after the file is spoiled and before it is held; the hold is released before the
    // second snapshot, so both see the folder in the same state.
    const auto before = folder.Snapshot();

    std::shared_ptr<void> held = GetParam().Hold(folder, kSlot);
    const Outcome outcome = RunCli({"set", "--dir", folder.path(), "--note", std::to_string(kSlot), "all.air=on"});
    held.reset();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, ErrorLines({GetParam().Refusal(kSlot)}));
    EXPECT_EQ(folder.Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, SetCommandBadFileTest, testing::ValuesIn(kBadUnitFiles), BadUnitFileName);

}  // namespace
}  // namespace velmoria::cli::test
