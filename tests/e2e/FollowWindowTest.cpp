// The real Velmoria.exe following the note it shows while another program (here this one, writing as
// the game does) writes the note's file.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include "CorpsTable.h"
#include "EditorBoxes.h"
#include "EditorExe.h"
#include "FaultyEditor.h"
#include "WindowDriver.h"
#include "resource.h"
#include "support/HeldFile.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

namespace velmoria::test {
namespace {

namespace fs = std::filesystem;

constexpr NoteSlot kShown = 1;

// Every unit of each corps agrees with what the window shows, so that a change alters only the
// flag the player changed.
const UnitImage kLoaded = WithFlags(20, {{{true, false}, {false, true}, {true, true}, {false, false}}});
const UnitImage kGameSaved = WithFlags(21, {{{false, true}, {true, true}, {false, false}, {true, false}}});
const UnitImage kGameSavedAgain = WithFlags(22, {{{true, true}, {false, false}, {false, true}, {true, true}}});

class FollowWindowTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path exe = PlaceEditor(game);
        for (NoteSlot note = 0; note < 4; ++note)
            game.Write(NoteFileName(note), PatternImage(static_cast<std::uint8_t>(note)));
        game.Write(NoteFileName(kShown), kLoaded);
        editor = std::make_unique<EditorProcess>(exe, game.At("."));
        editor->ClickRow(kShown);
        ASSERT_TRUE(BoxesShow(*editor, kLoaded));
    }

    fs::path Note() const { return game.At(NoteFileName(kShown)); }

    // The note opened for writing as the game opens it, to be written whole or in parts.
    HeldFile GameWriting() const { return {Note(), Holding::WritingAsFopen}; }

    // Writes the note whole as the game does; false when the open was refused.
    bool GameSaves(const UnitImage& image) const {
        HeldFile write = GameWriting();
        if (!write.held()) return false;
        write.Write(image);
        return true;
    }

    bool ShowsWithin(const UnitImage& image, std::chrono::milliseconds limit = kLimit) const {
        return WaitFor([&] { return BoxesShow(*editor, image); }, limit);
    }

    // The window looked at the note after what the test did, and shows what it showed, with no box.
    void ExpectStillShowsAfterALook(const UnitImage& image) const {
        editor->AwaitFollowTurn();
        ExpectBoxesShow(*editor, image);
        ExpectNoBox();
    }

    void ExpectNoBox() const { EXPECT_FALSE(editor->FindBox(editor->main()).has_value()); }

    TestFolder game{"ゲーム フォルダ"};
    std::unique_ptr<EditorProcess> editor;
};

TEST_F(FollowWindowTest, BoxesFollowAnInPlaceWrite) {
    ASSERT_TRUE(GameSaves(kGameSaved));
    EXPECT_TRUE(ShowsWithin(kGameSaved));
    ExpectNoBox();
}

// The window may look at the file while it holds only the first 100 bytes; it shows nothing of
// them, and reads the file again once the write is done.
TEST_F(FollowWindowTest, WriteCaughtHalfwayIsReadAgainWhenDone) {
    HeldFile write = GameWriting();
    ASSERT_TRUE(write.held());
    const std::vector<std::uint8_t> bytes = Bytes(kGameSaved);
    write.Write(std::span(bytes).first(100));
    ExpectStillShowsAfterALook(kLoaded);
    write.Write(std::span(bytes).subspan(100));
    write.Release();
    EXPECT_TRUE(ShowsWithin(kGameSaved));
    ExpectNoBox();
}

TEST_F(FollowWindowTest, DeletedNoteLeavesTheBoxesUntilItIsWrittenAgain) {
    ASSERT_TRUE(fs::remove(Note()));
    ExpectStillShowsAfterALook(kLoaded);
    ASSERT_TRUE(GameSaves(kGameSaved));
    EXPECT_TRUE(ShowsWithin(kGameSaved));
    ExpectNoBox();
}

// The window reads while the game writes quickly, and none of the game's opens is refused.
TEST_F(FollowWindowTest, QuickWritesOfAnotherProgramAreNeverRefused) {
    int refused = 0;
    for (int write = 0; write < 200; ++write) {
        if (!GameSaves(write % 2 == 0 ? kGameSaved : kGameSavedAgain)) ++refused;
    }
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(ShowsWithin(kGameSavedAgain));
    ExpectNoBox();
}

// What the window followed is what it loaded: a change then saves over the game's content, keeping
// every byte of it but the flag changed, with no refusal, and a backup keeps the game's content.
TEST_F(FollowWindowTest, ChangeAfterFollowingSavesOverTheOtherProgramsContent) {
    ASSERT_TRUE(GameSaves(kGameSaved));
    ASSERT_TRUE(ShowsWithin(kGameSaved));
    editor->ClickControl(IDC_DRAGONKNIGHTS_AIR);
    editor->ClickControl(IDOK);
    ExpectNoBox();

    EXPECT_EQ(game.Read(NoteFileName(kShown)), Bytes(WithAirTurnedOver(kGameSaved, Corps::DragonKnights)));
    bool keptTheGamesContent = false;
    for (const std::vector<std::uint8_t>& backup : BackupContents(game))
        keptTheGamesContent |= backup == Bytes(kGameSaved);
    EXPECT_TRUE(keptTheGamesContent);
}

// A note not shown (another row selected by the keys, nothing clicked) is not followed.
TEST_F(FollowWindowTest, OnlyTheNoteLastClickedIsFollowed) {
    editor->PressKey(VK_DOWN);  // the list has the focus after the click
    ASSERT_TRUE(WaitFor([&] { return editor->SelectedRow() == kShown + 1; }));
    game.Write(NoteFileName(kShown + 1), kGameSaved);
    ExpectStillShowsAfterALook(kLoaded);
}

// A box the player changed and has not saved keeps the player's choice through the game's saves,
// also where the game wrote the same flag; every other box follows the file. The change then saves
// the game's content with the player's choices, and keeps the game's content as a backup; from
// then on, nothing is the player's until the next change of a box.
TEST_F(FollowWindowTest, UnsavedChoicesSurviveTheGamesSaves) {
    editor->ClickControl(IDC_SWORDSMEN_GROUND);  // 剣士隊 対地 off, as the game's first save has it too
    editor->ClickControl(IDC_ENGINEERS_AIR);     // 工作隊 航空 on, which no save of the game's has
    ASSERT_TRUE(GameSaves(kGameSaved));
    EXPECT_TRUE(ShowsWithin(WithFlags(21, {{{false, true}, {true, true}, {false, false}, {true, true}}})));
    ASSERT_TRUE(GameSaves(kGameSavedAgain));
    const UnitImage withChoices = WithFlags(22, {{{false, true}, {false, false}, {false, true}, {true, true}}});
    ASSERT_TRUE(ShowsWithin(withChoices));
    ExpectNoBox();

    editor->ClickControl(IDOK);
    ExpectNoBox();
    EXPECT_EQ(game.Read(NoteFileName(kShown)), Bytes(withChoices));
    bool keptTheGamesContent = false;
    for (const std::vector<std::uint8_t>& backup : BackupContents(game))
        keptTheGamesContent |= backup == Bytes(kGameSavedAgain);
    EXPECT_TRUE(keptTheGamesContent);

    ASSERT_TRUE(GameSaves(kGameSaved));
    EXPECT_TRUE(ShowsWithin(kGameSaved));
}

// While a box of the window's is open over it (here the one that says a save could not keep its
// backup), the window does not follow the game's save, so that what the box speaks of stays in
// view; it follows once the box is closed, the player's choice kept.
TEST_F(FollowWindowTest, WaitsWhileItsBoxIsOpenAndFollowsOnceItCloses) {
    game.Write(kBackups, std::vector<std::uint8_t>{'x'});  // a file where the backup folder would be
    editor->ClickControl(IDC_ENGINEERS_AIR);
    const UnitImage chosen = WithFlags(20, {{{true, false}, {false, true}, {true, true}, {false, true}}});
    editor->ClickControl(IDOK);
    const ShownBox box = editor->WaitForBox(editor->main());
    ASSERT_TRUE(GameSaves(kGameSaved));
    editor->AwaitFollowTurn();
    ExpectBoxesShow(*editor, chosen);

    editor->CloseBox(box);
    EXPECT_TRUE(ShowsWithin(WithFlags(21, {{{false, true}, {true, true}, {false, false}, {true, true}}})));
    EXPECT_EQ(game.Read(NoteFileName(kShown)), Bytes(kGameSaved));
}

// Where the system stops watching the folder (in the tests' build of the editor that has it do so
// at the first change), the watch says so with a last message, on which the window looks; the
// window looks again when it is next activated, and watches again from then on.
TEST(FollowWindowWatchStopped, IsStartedAgainWhenTheWindowIsActivated) {
    TestFolder game;
    game.Write(NoteFileName(kShown), kLoaded);
    const std::unique_ptr<EditorProcess> editor = StartFaultyEditor(game, {.watchStops = true});
    editor->ClickRow(kShown);
    ASSERT_TRUE(BoxesShow(*editor, kLoaded));
    const long turns = editor->FollowTurns();
    game.Write(NoteFileName(kShown), kGameSaved);
    EXPECT_TRUE(WaitFor([&] { return editor->FollowTurns() > turns; })) << "the stopped watch said nothing";

    // Activated again as a box over it closes.
    game.Write(NoteFileName(kShown), kGameSavedAgain);
    editor->PressKeys({VK_MENU, VK_SPACE});
    editor->PressKey('A');
    editor->CloseBox(editor->WaitForBox(editor->main()));
    EXPECT_TRUE(WaitFor([&] { return BoxesShow(*editor, kGameSavedAgain); }));

    game.Write(NoteFileName(kShown), kGameSaved);
    EXPECT_TRUE(WaitFor([&] { return BoxesShow(*editor, kGameSaved); }));
}

}  // namespace
}  // namespace velmoria::test
