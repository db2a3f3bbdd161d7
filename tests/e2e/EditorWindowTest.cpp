// The real Velmoria.exe in a real window, driven by mouse clicks and key presses from this process.
#include <gtest/gtest.h>

#include <memory>

#include <functional>

#include "CorpsTable.h"
#include "EditorBoxes.h"
#include "EditorExe.h"
#include "FaultyEditor.h"
#include "FileSystem.h"
#include "WideText.h"
#include "WindowDriver.h"
#include "resource.h"
#include "support/CaseName.h"
#include "support/BadUnitFiles.h"
#include "support/Paths.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"
#include "support/UserTexts.h"

namespace velmoria::test {
namespace {

namespace fs = std::filesystem;

const fs::path kArtifacts = BuildPath(VELMORIA_ARTIFACTS);

const std::wstring kBoxTitle = Widen(MessageBoxTitleText());

// Notes whose four corps show different flags, with units that disagree with their display entry.
const std::array<UnitImage, 4> kNotes = {
    ShowingFlags(10, {{{true, false}, {false, true}, {true, true}, {false, false}}}),
    ShowingFlags(11, {{{false, true}, {true, true}, {false, false}, {true, false}}}),
    ShowingFlags(12, {{{true, true}, {false, false}, {false, true}, {true, true}}}),
    ShowingFlags(13, {{{false, false}, {true, false}, {true, false}, {false, true}}}),
};

class EditorWindowTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path exe = PlaceEditor(game);
        for (std::size_t note = 0; note < kNotes.size(); ++note) {
            game.Write(NoteFileName(static_cast<NoteSlot>(note)), kNotes[note]);
        }
        // A decoy in the folder the program is started from: it must never be read.
        elsewhere.Write("UNIT4.DAT", PatternImage(99));
        editor = std::make_unique<EditorProcess>(exe, elsewhere.At("."));
    }

    void ExpectBoxesShow(const UnitImage& image) const { test::ExpectBoxesShow(*editor, image); }

    void ExpectAllBoxesClear() const { ExpectBoxesShow(UnitImage{}); }

    // Clicks the row and waits for the load to show.
    void ClickNote(int row) {
        editor->ClickRow(row);
        ASSERT_TRUE(WaitFor([&] { return editor->SelectionMark() == row; }));
    }

    // The one box the program shows next, closed again after its text was read.
    ShownBox TakeBox() const {
        const ShownBox box = editor->WaitForBox(editor->main());
        editor->CloseBox(box);
        return box;
    }

    // Every input returns once the editor has handled it, so a box that the input brought up is
    // there to be found now.
    void ExpectNoBox() const { EXPECT_FALSE(editor->FindBox(editor->main()).has_value()); }

    TestFolder game{"ゲーム フォルダ"};
    TestFolder elsewhere{"elsewhere"};
    std::unique_ptr<EditorProcess> editor;
};

TEST_F(EditorWindowTest, OpensWithItsTitleNotesAndClearBoxes) {
    EXPECT_EQ(editor->Text(editor->main()), Widen(WindowTitleText()));
    ASSERT_EQ(editor->RowCount(), 5);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(editor->RowText(row), Widen(NoteRowText(row)));
    EXPECT_EQ(editor->ColumnHeading(), Widen(NoteColumnText()));
    EXPECT_EQ(editor->SelectionMark(), -1);
    ExpectAllBoxesClear();
    EXPECT_EQ(editor->Text(editor->Control(IDOK)), Widen(ChangeButtonText()));
    EXPECT_EQ(editor->Text(editor->Control(IDCANCEL)), Widen(ExitButtonText()));
}

TEST_F(EditorWindowTest, ClickingANoteShowsItsFlagsAndClickingAgainReloads) {
    ClickNote(1);
    ExpectBoxesShow(kNotes[1]);
    ClickNote(2);
    ExpectBoxesShow(kNotes[2]);

    editor->ClickControl(IDC_SWORDSMEN_GROUND);  // toggled, not saved
    ASSERT_NE(editor->Checked(IDC_SWORDSMEN_GROUND), ReadCorpsFlags(kNotes[2], Corps::Swordsmen).ground);
    ClickNote(2);
    ExpectBoxesShow(kNotes[2]);
    ExpectNoBox();
    editor->SaveScreenshot(editor->main(), kArtifacts / "main-window.bmp");
}

TEST_F(EditorWindowTest, ChangeWritesTheBoxesIntoEveryUnitOfEachCorps) {
    ClickNote(2);
    editor->ClickControl(IDC_DRAGONKNIGHTS_AIR);
    editor->ClickControl(IDOK);
    ExpectNoBox();

    UnitImage expected = kNotes[2];
    WriteShownFlags(expected, ReadShownFlags(kNotes[2]));
    const CorpsFlags shown = ReadCorpsFlags(kNotes[2], Corps::DragonKnights);
    ApplyCorpsFlags(expected, Corps::DragonKnights, {shown.ground, !shown.air});
    EXPECT_EQ(game.Read("UNIT2.DAT"), Bytes(expected));

    // Enter runs the same command, while the change button has the focus or a box does.
    editor->ClickControl(IDC_CAVALRY_GROUND);
    editor->PressKey(VK_RETURN);
    ApplyCorpsFlags(expected, Corps::Cavalry, {true, ReadCorpsFlags(expected, Corps::Cavalry).air});
    EXPECT_TRUE(WaitFor([&] { return game.Read("UNIT2.DAT") == Bytes(expected); }));
    for (int note : {0, 1, 3}) EXPECT_EQ(game.Read(NoteFileName(note)), Bytes(kNotes[static_cast<std::size_t>(note)]));
    // Four notes, the program and the backup folder, which holds the note as it was before the change.
    EXPECT_EQ(game.Entries().size(), 6u);
    const FileContents backups = BackupContents(game);
    EXPECT_EQ(backups.size(), 2u);  // one a save
    bool keptTheOldContent = false;
    for (const std::vector<std::uint8_t>& backup : backups) keptTheOldContent |= backup == Bytes(kNotes[2]);
    EXPECT_TRUE(keptTheOldContent);
}

TEST_F(EditorWindowTest, ChangeSavesToTheRowLastClickedNotTheRowSelectedByKeys) {
    ClickNote(0);
    editor->PressKey(VK_DOWN);  // the list has the focus after the click
    ASSERT_TRUE(WaitFor([&] { return editor->SelectedRow() == 1; }));
    ExpectBoxesShow(kNotes[0]);  // moving by keys loads nothing

    editor->ClickControl(IDC_ENGINEERS_AIR);
    editor->ClickControl(IDOK);
    UnitImage expected = kNotes[0];
    WriteShownFlags(expected, ReadShownFlags(kNotes[0]));
    ApplyCorpsFlags(expected, Corps::Engineers, {false, true});
    EXPECT_TRUE(WaitFor([&] { return game.Read("UNIT0.DAT") == Bytes(expected); }));
    EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(kNotes[1]));
}

TEST_F(EditorWindowTest, ChangeBeforeAnyLoadWritesNothing) {
    editor->ClickControl(IDC_SWORDSMEN_GROUND);
    editor->ClickControl(IDOK);
    EXPECT_EQ(TakeBox().text, Widen(NothingLoadedText()));
    for (int note = 0; note < 4; ++note)
        EXPECT_EQ(game.Read(NoteFileName(note)), Bytes(kNotes[static_cast<std::size_t>(note)]));
}

TEST_F(EditorWindowTest, ClickWithNoRowMarkedUsesSlotMinusOne) {
    editor->ClickListBelowRows();
    EXPECT_EQ(TakeBox().text, Widen(MissingText(-1)));
    EXPECT_EQ(editor->SelectionMark(), -1);
}

// The game saves note 1 while the window shows it: the window follows, and a change then saves over
// the game's data, never over the data the window first loaded.
TEST_F(EditorWindowTest, NoteChangedByAnotherProgramIsFollowedNotOverwritten) {
    ClickNote(1);
    game.Write("UNIT1.DAT", kNotes[3]);
    ASSERT_TRUE(WaitFor([&] { return BoxesShow(*editor, kNotes[3]); }));
    ExpectNoBox();
    editor->ClickControl(IDOK);
    ExpectNoBox();
    UnitImage expected = kNotes[3];
    WriteShownFlags(expected, ReadShownFlags(kNotes[3]));
    EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(expected));
}

// A save that cannot write its new content says that nothing was saved, in the window's box for
// the core's messages, and leaves the note as it was. A folder stands where the save writes the new
// content, so the system refuses to make that file.
TEST_F(EditorWindowTest, SaveThatCannotWriteItsNewContentSaysNothingWasSaved) {
    ClickNote(1);
    const fs::path replacement = game.At(TemporaryName("UNIT1.DAT"));
    fs::create_directory(replacement);
    editor->ClickControl(IDC_SWORDSMEN_AIR);
    editor->ClickControl(IDOK);
    const ShownBox box = TakeBox();
    EXPECT_EQ(box.text, Widen(SaveFailedText(1, AccessDeniedReason(Utf8FromPath(replacement)))));
    EXPECT_EQ(box.title, kBoxTitle);
    EXPECT_EQ(box.owner, editor->main());
    EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(kNotes[1]));
    EXPECT_TRUE(editor->Answers());
}

// A file error after the open (here a read that fails, in the tests' build of the editor on a
// breaking disk) passes from the core through the real note-click handler and the
// dispatcher to the application's box, and the window goes on.
TEST(EditorFileError, ReachesTheApplicationsBoxFromARealHandler) {
    TestFolder game;
    game.Write("UNIT1.DAT", PatternImage(1));
    const std::unique_ptr<EditorProcess> failing = StartFaultyEditor(game, {.faults = "ReadNote"});
    EditorProcess& editor = *failing;
    editor.ClickRow(1);
    const ShownBox box = editor.WaitForBox(editor.main());
    editor.CloseBox(box);
    EXPECT_EQ(box.text, Widen(FileErrorBoxText(HardIOReason(Utf8FromPath(game.At("UNIT1.DAT"))))));
    EXPECT_EQ(box.title, kBoxTitle);
    EXPECT_EQ(box.owner, editor.main());
    EXPECT_TRUE(editor.Answers());
}

// A save whose swap the disk cannot confirm (in the tests' build of the editor whose flush after the
// swap fails) took effect: a box says that it could not be confirmed on disk, and the window takes
// what it saved as loaded, so that the next change saves over it instead of being refused as a
// change made on disk.
TEST(EditorUnconfirmedSave, IsTakenAsSavedAndTheNextChangeSavesOverIt) {
    TestFolder game;
    game.Write("UNIT1.DAT", kNotes[1]);
    const std::unique_ptr<EditorProcess> editor = StartFaultyEditor(game, {.faults = "FlushSwap"});
    const std::wstring unconfirmed = Widen(SwapNotFlushedText(1, HardIOReason(Utf8FromPath(game.At("UNIT1.DAT")))));
    editor->ClickRow(1);
    for (const int box : {IDC_CAVALRY_AIR, IDC_ENGINEERS_GROUND}) {
        editor->ClickControl(box);
        editor->ClickControl(IDOK);
        const ShownBox said = editor->WaitForBox(editor->main());
        editor->CloseBox(said);
        EXPECT_EQ(said.text, unconfirmed);
    }
    EXPECT_EQ(game.Read("UNIT1.DAT"),
              Bytes(WithFlags(11, {{{false, true}, {true, false}, {false, false}, {false, false}}})));
}

// Files the window must refuse, each with its message, leaving every file as it was: when it
// clicks one, and when one it loaded turns bad before the change.
class BadNoteTest : public EditorWindowTest, public testing::WithParamInterface<BadUnitFile> {
protected:
    static constexpr NoteSlot kSlot = 1;
};

TEST_P(BadNoteTest, IsRefusedWithItsMessageAndNothingChanges) {
    ClickNote(0);
    GetParam().Make(game, kSlot);
    const auto before = game.Snapshot();
    {
        const auto held = GetParam().Hold(game, kSlot);
        editor->ClickRow(kSlot);
        const ShownBox box = TakeBox();
        EXPECT_EQ(box.text, Widen(GetParam().Refusal(kSlot)));
        EXPECT_EQ(box.title, kBoxTitle);
        EXPECT_EQ(box.owner, editor->main());
        ExpectAllBoxesClear();

        editor->ClickControl(IDC_SWORDSMEN_AIR);
        editor->ClickControl(IDOK);
        EXPECT_EQ(TakeBox().text, Widen(NothingLoadedText()));
    }
    EXPECT_EQ(game.Snapshot(), before);
}

// A file of another length no longer holds what was loaded, a missing one is missing, the others
// cannot be opened.
TEST_P(BadNoteTest, TurnedBadAfterItsLoadIsNotOverwritten) {
    ClickNote(kSlot);
    GetParam().Make(game, kSlot);
    const auto before = game.Snapshot();
    {
        const auto held = GetParam().Hold(game, kSlot);
        editor->ClickControl(IDC_ENGINEERS_GROUND);
        editor->ClickControl(IDOK);
        EXPECT_EQ(TakeBox().text, Widen(GetParam().WindowSaveRefusal(kSlot)));
    }
    EXPECT_EQ(game.Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, BadNoteTest, testing::ValuesIn(kBadUnitFiles), BadUnitFileName);

TEST_F(EditorWindowTest, SystemMenuOpensTheAboutBox) {
    editor->PressKeys({VK_MENU, VK_SPACE});  // opens the system menu, its first item marked
    editor->PressKey(VK_UP);                 // round to the last item, "バージョン情報 Velmoria(&A)..."
    editor->SaveScreenshot(editor->main(), kArtifacts / "system-menu.bmp");
    editor->PressKey(VK_RETURN);
    const ShownBox about = editor->WaitForBox(editor->main());
    EXPECT_EQ(about.title, Widen(AboutBoxTitleText()));
    EXPECT_FALSE(::IsWindowEnabled(editor->main()));
    editor->SaveScreenshot(about.window, kArtifacts / "about-box.bmp");
    editor->CloseBox(about);
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(editor->main()) != FALSE; }));
    // Closing the box has been handled, and the window still answers: the program goes on.
    EXPECT_TRUE(editor->Answers());
    EXPECT_FALSE(editor->WaitForExit(std::chrono::milliseconds(0)));
}

// Every way the user closes the window ends the program at once, with no question.
struct Ending {
    const char* name;
    std::function<void(EditorProcess&)> close;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class EndingTest : public EditorWindowTest, public testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, EndsTheProgram) {
    GetParam().close(*editor);
    EXPECT_TRUE(editor->WaitForExit());
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingTest,
                         testing::Values(Ending{"EscapeKey", [](EditorProcess& editor) { editor.PressKey(VK_ESCAPE); }},
                                         Ending{"ExitButton",
                                                [](EditorProcess& editor) { editor.ClickControl(IDCANCEL); }},
                                         Ending{"CloseCommand",
                                                [](EditorProcess& editor) {
                                                    editor.PressKeys({VK_MENU, VK_F4});
                                                }}),
                         CaseName<Ending>);

}  // namespace
}  // namespace velmoria::test
