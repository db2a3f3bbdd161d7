// The backups dialog of the real Velmoria.exe, opened from its main window's system menu and driven
// by mouse clicks and key presses from this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CorpsTable.h"
#include "EditorBoxes.h"
#include "EditorExe.h"
#include "FaultyEditor.h"
#include "NoteSlot.h"
#include "WideText.h"
#include "WindowDriver.h"
#include "resource.h"
#include "support/CaseName.h"
#include "support/Paths.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"
#include "support/UserTexts.h"

namespace velmoria::test {
namespace {

namespace fs = std::filesystem;

const fs::path kArtifacts = BuildPath(VELMORIA_ARTIFACTS);

const std::wstring kCaption = Widen(BackupsDialogTitleText());
const std::wstring kNoBackups = Widen(NoBackupsText());
const std::wstring kBoxTitle = Widen(MessageBoxTitleText());

// The red note, UNIT1.DAT, with backups of every kind: one that is the same as the file, ones whose
// flags or other bytes differ, a clock-back name and one of the wrong size.
constexpr NoteSlot kNote = 1;
constexpr CorpsFlagSet kFlagsNow = {{{true, false}, {false, true}, {true, true}, {false, false}}};
const UnitImage kNow = WithFlags(30, kFlagsNow);

CorpsFlagSet Toggled(CorpsFlagSet flags, std::initializer_list<Corps> corpsToggled) {
    for (Corps corps : corpsToggled) flags[CorpsIndex(corps)].ground = !flags[CorpsIndex(corps)].ground;
    return flags;
}

// A second newest with the cavalry's flags changed, so that its restore shows in the main window.
const UnitImage kSecondNewest = WithFlags(31, Toggled(kFlagsNow, {Corps::Cavalry}));
const UnitImage kOldest = WithFlags(30, Toggled(kFlagsNow, {Corps::Swordsmen, Corps::Engineers}));

struct FixtureBackup {
    std::string name;
    std::vector<std::uint8_t> content;
};

// Oldest first, as they were made.
const std::vector<FixtureBackup> kFixtureBackups = {
    {"UNIT1-20261201-093000.DAT", Bytes(kOldest)},
    {"UNIT1-20261210-120000.DAT", std::vector<std::uint8_t>(100, 0x5A)},
    {"UNIT1-20261216-024500.DAT", Bytes(kNow)},
    {"UNIT1-20261216-024500-2.DAT", Bytes(kSecondNewest)},
    {"UNIT1-20261217-080000.DAT", Bytes(WithFlags(31, kFlagsNow))},
    {"UNIT0-20261216-024500.DAT", Bytes(WithFlags(40, kFlagsNow))},
};

// A row of the backups list: time, file name, difference.
using Row = std::array<std::wstring, 3>;

// How a backup differs, as the list says it.
std::wstring Differs(std::initializer_list<Corps> corps, bool otherBytes) {
    return Widen(DifferenceWordsText(corps, otherBytes));
}
const std::wstring kSame = Widen(SameContentText());
const std::wstring kUnusable = Widen(UnusableBackupText());

// The oldest backup's time, with its mark.
std::wstring OldestAt(const std::wstring& time) { return time + L" " + Widen(OldestBackupText()); }

// The rows the fixture's note shows, newest first.
const std::vector<Row> kFixtureRows = {
    {L"2026/12/17 08:00:00", L"UNIT1-20261217-080000.DAT", Differs({}, true)},
    {L"2026/12/16 02:45:00 -2", L"UNIT1-20261216-024500-2.DAT", Differs({Corps::Cavalry}, true)},
    {L"2026/12/16 02:45:00", L"UNIT1-20261216-024500.DAT", kSame},
    {L"2026/12/10 12:00:00", L"UNIT1-20261210-120000.DAT", kUnusable},
    {OldestAt(L"2026/12/01 09:30:00"), L"UNIT1-20261201-093000.DAT",
     Differs({Corps::Swordsmen, Corps::Engineers}, false)},
};

// The same backups once the second newest is back in the note's file, below the new newest.
const std::vector<Row> kRowsAfterRestore = {
    {L"2026/12/17 08:00:00", L"UNIT1-20261217-080000.DAT", Differs({Corps::Cavalry}, false)},
    {L"2026/12/16 02:45:00 -2", L"UNIT1-20261216-024500-2.DAT", kSame},
    {L"2026/12/16 02:45:00", L"UNIT1-20261216-024500.DAT", Differs({Corps::Cavalry}, true)},
    {L"2026/12/10 12:00:00", L"UNIT1-20261210-120000.DAT", kUnusable},
    {OldestAt(L"2026/12/01 09:30:00"), L"UNIT1-20261201-093000.DAT",
     Differs({Corps::Swordsmen, Corps::Cavalry, Corps::Engineers}, true)},
};

// The drop-down's rows: the main list's notes.
std::vector<std::wstring> NoteRows() {
    std::vector<std::wstring> rows;
    for (NoteSlot note = kFirstNote; note <= kLastNote; ++note) rows.push_back(Widen(NoteRowText(note)));
    return rows;
}

// Alt+Space opens the system menu, and B chooses "バックアップから戻す(&B)...".
void AltSpaceThenB(EditorProcess& editor) {
    editor.PressKeys({VK_MENU, VK_SPACE});
    editor.PressKey('B');
}

void IconClickThenB(EditorProcess& editor) {
    editor.ClickSystemMenuIcon();
    editor.PressKey('B');
}

// From the first item up past the last, "バージョン情報 Velmoria(&A)...", to the one before it.
void ItemBeforeTheLast(EditorProcess& editor) {
    editor.PressKeys({VK_MENU, VK_SPACE});
    editor.PressKey(VK_UP);
    editor.PressKey(VK_UP);
    editor.PressKey(VK_RETURN);
}

HWND OpenBackups(EditorProcess& editor) {
    AltSpaceThenB(editor);
    return editor.WaitForBox(editor.main()).window;
}

class BackupsWindowTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path exe = PlaceEditor(game);
        FillGame();
        editor = std::make_unique<EditorProcess>(exe, game.At("."));
    }

    void FillGame() const {
        for (NoteSlot note = 0; note < 4; ++note) {
            game.Write(NoteFileName(note), WithFlags(static_cast<std::uint8_t>(50 + note), kFlagsNow));
        }
        game.Write(NoteFileName(kNote), kNow);
        fs::create_directory(game.At(kBackups));
        for (const FixtureBackup& backup : kFixtureBackups) game.Write(InBackups(backup.name), backup.content);
    }

    HWND OpenBackups() { return test::OpenBackups(*editor); }

    std::vector<Row> Rows(HWND dialog) const {
        const HWND list = ::GetDlgItem(dialog, IDC_BACKUP_LIST);
        std::vector<Row> rows;
        for (int row = 0; row < editor->RowCount(list); ++row) {
            rows.push_back(
                {editor->ItemText(list, row, 0), editor->ItemText(list, row, 1), editor->ItemText(list, row, 2)});
        }
        return rows;
    }

    std::wstring Status(HWND dialog) const { return editor->Text(::GetDlgItem(dialog, IDC_BACKUP_STATUS)); }
    int SelectedBackup(HWND dialog) const { return editor->SelectedRow(::GetDlgItem(dialog, IDC_BACKUP_LIST)); }
    bool CanRestore(HWND dialog) const { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE; }

    void ExpectClosed(HWND dialog) const {
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(dialog); }));
        EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(editor->main()) != FALSE; }));
        EXPECT_TRUE(editor->Answers());
        EXPECT_FALSE(editor->WaitForExit(std::chrono::milliseconds(0)));
    }

    // Esc closes the dialog; the main window, which shows `loaded`, then saves a change over the note
    // with no refusal.
    void CloseAndExpectAChangeSaves(HWND dialog, const UnitImage& loaded) {
        editor->PressKey(VK_ESCAPE);
        ExpectClosed(dialog);
        editor->ClickControl(IDC_ENGINEERS_AIR);
        editor->ClickControl(IDOK);
        EXPECT_FALSE(editor->FindBox(editor->main()).has_value());
        UnitImage expected = loaded;
        const CorpsFlags shown = ReadCorpsFlags(loaded, Corps::Engineers);
        ApplyCorpsFlags(expected, Corps::Engineers, {shown.ground, !shown.air});
        EXPECT_EQ(game.Read(NoteFileName(kNote)), Bytes(expected));
    }

    // The note's backups that were not there at the start.
    std::vector<std::string> NewBackups() const {
        std::vector<std::string> added;
        for (const std::string& name : game.Entries(kBackups)) {
            const auto fixture = [&](const FixtureBackup& backup) { return backup.name == name; };
            if (std::ranges::none_of(kFixtureBackups, fixture)) added.push_back(name);
        }
        return added;
    }

    TestFolder game{"ゲーム フォルダ"};
    std::unique_ptr<EditorProcess> editor;
};

// The ways to open the dialog from the system menu; each opens it on the first note, since no
// note was clicked.
struct Opener {
    const char* name;
    void (*open)(EditorProcess&);
};

void PrintTo(const Opener& opener, std::ostream* out) { *out << opener.name; }

class OpenBackupsTest : public BackupsWindowTest, public testing::WithParamInterface<Opener> {};

TEST_P(OpenBackupsTest, OpensTheDialogOnTheFirstNoteAndEscapeClosesIt) {
    GetParam().open(*editor);
    const ShownBox dialog = editor->WaitForBox(editor->main());
    EXPECT_EQ(dialog.title, kCaption);
    EXPECT_FALSE(::IsWindowEnabled(editor->main()));
    const HWND noteBox = ::GetDlgItem(dialog.window, IDC_BACKUP_NOTE);
    EXPECT_EQ(editor->DropDownRows(noteBox), NoteRows());
    EXPECT_EQ(editor->DropDownChoice(noteBox), Widen(NoteRowText(0)));
    EXPECT_EQ(Rows(dialog.window),
              (std::vector<Row>{{OldestAt(L"2026/12/16 02:45:00"), L"UNIT0-20261216-024500.DAT", Differs({}, true)}}));

    editor->PressKey(VK_ESCAPE);
    ExpectClosed(dialog.window);
}

INSTANTIATE_TEST_SUITE_P(SystemMenu, OpenBackupsTest,
                         testing::Values(Opener{"AltSpaceThenB", AltSpaceThenB},
                                         Opener{"IconClickThenB", IconClickThenB},
                                         Opener{"ItemBeforeTheLast", ItemBeforeTheLast}),
                         CaseName<Opener>);

TEST_F(BackupsWindowTest, ListsTheNoteLastClickedNewestFirstWithHowEachDiffers) {
    editor->ClickRow(kNote);
    const HWND dialog = OpenBackups();
    const HWND list = ::GetDlgItem(dialog, IDC_BACKUP_LIST);
    EXPECT_EQ(editor->DropDownChoice(::GetDlgItem(dialog, IDC_BACKUP_NOTE)), Widen(NoteRowText(1)));
    ASSERT_EQ(editor->ColumnCount(list), 3);
    const std::vector<std::string> headings = BackupColumnTexts();
    for (std::size_t column = 0; column < headings.size(); ++column) {
        EXPECT_EQ(editor->ColumnHeading(list, static_cast<int>(column)), Widen(headings[column])) << column;
    }
    EXPECT_EQ(Rows(dialog), kFixtureRows);
    EXPECT_EQ(SelectedBackup(dialog), 0);
    EXPECT_EQ(Status(dialog), L"");
    EXPECT_TRUE(CanRestore(dialog));
    EXPECT_EQ(editor->Text(::GetDlgItem(dialog, IDOK)), Widen(RestoreButtonText()));
    EXPECT_EQ(editor->Text(::GetDlgItem(dialog, IDCANCEL)), Widen(CloseButtonText()));
    editor->SaveScreenshot(dialog, kArtifacts / "backups-dialog.bmp");

    editor->ClickWindow(::GetDlgItem(dialog, IDCANCEL));
    ExpectClosed(dialog);
}

// The dialog selects the backup that a restore naming none would take: the newest that would
// change the note's file, or the newest when none would, on opening and after each restore. The
// status line says so while the selected backup holds what the file holds.
TEST_F(BackupsWindowTest, SelectsTheBackupARestoreWouldTake) {
    const std::wstring same = Widen(SelectedIsSameText());
    // The first note's only backup holds what its file holds, and so does the red note's newest.
    game.Write(NoteFileName(0), WithFlags(40, kFlagsNow));
    const UnitImage newest = WithFlags(31, kFlagsNow);
    game.Write(NoteFileName(kNote), newest);
    const HWND dialog = OpenBackups();
    const HWND list = ::GetDlgItem(dialog, IDC_BACKUP_LIST);
    ASSERT_EQ(Rows(dialog).size(), 1u);
    EXPECT_EQ(SelectedBackup(dialog), 0);
    EXPECT_EQ(Status(dialog), same);

    editor->ChooseFromDropDown(::GetDlgItem(dialog, IDC_BACKUP_NOTE), kNote);
    ASSERT_EQ(Rows(dialog).size(), kFixtureRows.size());
    EXPECT_EQ(Rows(dialog)[0][2], kSame);
    EXPECT_EQ(SelectedBackup(dialog), 1);
    EXPECT_EQ(Status(dialog), L"");
    editor->ClickRow(list, 0);
    EXPECT_EQ(Status(dialog), same);

    // 戻す on the same content writes nothing, and the one that would change the note is selected
    // again.
    editor->ClickWindow(::GetDlgItem(dialog, IDOK));
    EXPECT_EQ(game.Read(NoteFileName(kNote)), Bytes(newest));
    EXPECT_EQ(Status(dialog), Widen(AlreadyRestoredText("UNIT1-20261217-080000.DAT", kNote)));
    EXPECT_EQ(SelectedBackup(dialog), 1);

    // Enter puts it back; then the newest, which undoes that, is selected.
    editor->PressKey(VK_RETURN);
    EXPECT_EQ(game.Read(NoteFileName(kNote)), Bytes(kSecondNewest));
    EXPECT_EQ(Status(dialog), Widen(RestoredText("UNIT1-20261216-024500-2.DAT", kNote)));
    EXPECT_EQ(SelectedBackup(dialog), 0);
    EXPECT_TRUE(NewBackups().empty());

    editor->PressKey(VK_ESCAPE);
    ExpectClosed(dialog);
}

// The ways to restore the selected row.
struct Restorer {
    const char* name;
    void (*restoreSecondNewest)(EditorProcess&, HWND list);
};

void PrintTo(const Restorer& restorer, std::ostream* out) { *out << restorer.name; }

class RestoreTest : public BackupsWindowTest, public testing::WithParamInterface<Restorer> {};

// The restored content goes into the note's file, the content it replaced becomes the newest backup,
// and the main window, which showed the note, loads it again: a change saves over it.
TEST_P(RestoreTest, PutsTheBackupBackAndTheMainWindowLoadsIt) {
    editor->ClickRow(kNote);
    ExpectBoxesShow(*editor, kNow);
    const HWND dialog = OpenBackups();
    const HWND list = ::GetDlgItem(dialog, IDC_BACKUP_LIST);
    GetParam().restoreSecondNewest(*editor, list);

    EXPECT_EQ(game.Read(NoteFileName(kNote)), Bytes(kSecondNewest));
    const std::vector<std::string> added = NewBackups();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(game.Read(InBackups(added.front())), Bytes(kNow));
    EXPECT_EQ(Status(dialog), Widen(RestoredText("UNIT1-20261216-024500-2.DAT", kNote)));
    // The new backup's name, and so its time, comes from the clock.
    const std::vector<Row> shown = Rows(dialog);
    ASSERT_EQ(shown.size(), kRowsAfterRestore.size() + 1);
    EXPECT_EQ(shown[0][1], Widen(added.front()));
    EXPECT_EQ(shown[0][2], Differs({Corps::Cavalry}, true));
    EXPECT_EQ(std::vector<Row>(shown.begin() + 1, shown.end()), kRowsAfterRestore);
    EXPECT_EQ(SelectedBackup(dialog), 0);
    ExpectBoxesShow(*editor, kSecondNewest);
    CloseAndExpectAChangeSaves(dialog, kSecondNewest);
}

void ClickRowThenRestoreButton(EditorProcess& editor, HWND list) {
    editor.ClickRow(list, 1);
    editor.ClickWindow(::GetDlgItem(::GetParent(list), IDOK));
}

void DoubleClickOnTheRow(EditorProcess& editor, HWND list) { editor.DoubleClickRow(list, 1); }

INSTANTIATE_TEST_SUITE_P(Restore, RestoreTest,
                         testing::Values(Restorer{"ClickRowThenRestoreButton", ClickRowThenRestoreButton},
                                         Restorer{"DoubleClickOnTheRow", DoubleClickOnTheRow}),
                         CaseName<Restorer>);

// On a disk that cannot confirm what a swap put in place (the tests' build of the editor whose flush
// after the swap fails), a restore took effect all the same: the dialog says what it put back and
// lists the content it replaced as the newest backup, the main window loads what it put back, and a
// box says that it could not be confirmed on disk.
class UnconfirmedRestoreTest : public BackupsWindowTest {
protected:
    void SetUp() override {
        FillGame();
        editor = StartFaultyEditor(game, {.faults = "FlushSwap"});
    }
};

TEST_F(UnconfirmedRestoreTest, IsShownAsDoneWithABoxThatSaysItCouldNotBeConfirmed) {
    editor->ClickRow(kNote);
    const HWND dialog = OpenBackups();
    ClickRowThenRestoreButton(*editor, ::GetDlgItem(dialog, IDC_BACKUP_LIST));
    const ShownBox box = editor->WaitForBox(dialog);
    editor->CloseBox(box);
    const std::string note = Utf8FromPath(game.At(NoteFileName(kNote)));
    EXPECT_EQ(box.text, Widen(SwapNotFlushedText(kNote, HardIOReason(note))));

    EXPECT_EQ(game.Read(NoteFileName(kNote)), Bytes(kSecondNewest));
    EXPECT_EQ(Status(dialog), Widen(RestoredText("UNIT1-20261216-024500-2.DAT", kNote)));
    const std::vector<Row> shown = Rows(dialog);
    ASSERT_EQ(shown.size(), kRowsAfterRestore.size() + 1);
    EXPECT_EQ(std::vector<Row>(shown.begin() + 1, shown.end()), kRowsAfterRestore);
    ExpectBoxesShow(*editor, kSecondNewest);
}

// The backup list has the focus first; Tab goes round it, the two buttons and the note list; the
// arrow keys choose; Enter restores the selected backup; Esc closes.
TEST_F(BackupsWindowTest, WorksFromTheKeyboard) {
    editor->ClickRow(kNote);
    const HWND dialog = OpenBackups();
    const std::array<HWND, 4> tabOrder = {::GetDlgItem(dialog, IDC_BACKUP_LIST), ::GetDlgItem(dialog, IDOK),
                                          ::GetDlgItem(dialog, IDCANCEL), ::GetDlgItem(dialog, IDC_BACKUP_NOTE)};
    EXPECT_EQ(editor->Focus(), tabOrder[0]);
    for (std::size_t step = 1; step <= tabOrder.size(); ++step) {
        editor->PressKey(VK_TAB);
        EXPECT_EQ(editor->Focus(), tabOrder[step % tabOrder.size()]) << "after " << step << " tabs";
    }

    editor->PressKeys({VK_SHIFT, VK_TAB});  // back to the note list
    editor->PressKey(VK_DOWN);              // the next note, which has no backups
    EXPECT_EQ(editor->DropDownChoice(tabOrder[3]), Widen(NoteRowText(2)));
    EXPECT_TRUE(Rows(dialog).empty());
    editor->PressKey(VK_UP);
    EXPECT_EQ(Rows(dialog), kFixtureRows);
    editor->PressKey(VK_TAB);
    editor->PressKey(VK_DOWN);  // in the backup list: the second newest
    EXPECT_EQ(SelectedBackup(dialog), 1);
    editor->PressKey(VK_RETURN);
    EXPECT_EQ(game.Read(NoteFileName(kNote)), Bytes(kSecondNewest));
    EXPECT_TRUE(::IsWindow(dialog));

    editor->PressKey(VK_ESCAPE);
    ExpectClosed(dialog);
    ExpectBoxesShow(*editor, kSecondNewest);
}

TEST_F(BackupsWindowTest, NoteWithoutBackupsSaysSoAndRestoresNothing) {
    const HWND dialog = OpenBackups();
    editor->ChooseFromDropDown(::GetDlgItem(dialog, IDC_BACKUP_NOTE), 3);
    EXPECT_EQ(editor->DropDownChoice(::GetDlgItem(dialog, IDC_BACKUP_NOTE)), Widen(NoteRowText(3)));
    EXPECT_TRUE(Rows(dialog).empty());
    EXPECT_EQ(Status(dialog), kNoBackups);
    EXPECT_FALSE(CanRestore(dialog));

    const auto before = game.Snapshot();
    editor->PressKey(VK_RETURN);
    EXPECT_FALSE(editor->FindBox(dialog).has_value());
    EXPECT_TRUE(::IsWindow(dialog));
    EXPECT_EQ(game.Snapshot(), before);
}

// A backup that is no unit file is listed, but its restore is refused with the core's message in
// the application's box, over the dialog, and nothing is written.
TEST_F(BackupsWindowTest, RestoringABackupOfTheWrongSizeIsRefused) {
    const HWND dialog = OpenBackups();
    editor->ChooseFromDropDown(::GetDlgItem(dialog, IDC_BACKUP_NOTE), kNote);
    const auto before = game.Snapshot();
    editor->ClickRow(::GetDlgItem(dialog, IDC_BACKUP_LIST), 3);
    editor->ClickWindow(::GetDlgItem(dialog, IDOK));
    const ShownBox box = editor->WaitForBox(dialog);
    editor->CloseBox(box);
    EXPECT_EQ(box.text, Widen(BackupWrongSizeText("UNIT1-20261210-120000.DAT", 100)));
    EXPECT_EQ(box.title, kBoxTitle);
    EXPECT_EQ(game.Snapshot(), before);
    EXPECT_EQ(Rows(dialog), kFixtureRows);
    EXPECT_EQ(Status(dialog), L"");
}

// The fixture's rows once the newest backup is back in the note's file.
const std::vector<Row> kRowsAfterRescue = {
    {L"2026/12/17 08:00:00", L"UNIT1-20261217-080000.DAT", kSame},
    {L"2026/12/16 02:45:00 -2", L"UNIT1-20261216-024500-2.DAT", Differs({Corps::Cavalry}, false)},
    {L"2026/12/16 02:45:00", L"UNIT1-20261216-024500.DAT", Differs({}, true)},
    {L"2026/12/10 12:00:00", L"UNIT1-20261210-120000.DAT", kUnusable},
    {OldestAt(L"2026/12/01 09:30:00"), L"UNIT1-20261201-093000.DAT",
     Differs({Corps::Swordsmen, Corps::Engineers}, true)},
};

// A note file that the main window cannot load, and what the dialog says of it.
struct Damage {
    const char* name;
    void (*make)(const TestFolder&);
    std::wstring problem;
    bool kept;  // whether the file had content for the restore to keep
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

const std::vector<std::uint8_t> kDamaged(100, 0xA5);

class RescueTest : public BackupsWindowTest, public testing::WithParamInterface<Damage> {};

// The note the main window could not load is put back from its newest backup: the window then loads
// it, and a change saves over it. A damaged file's content is kept beside the backups, under a name
// the list never shows.
TEST_P(RescueTest, RestoresTheNewestBackupAndTheMainWindowLoadsIt) {
    GetParam().make(game);
    editor->ClickRow(kNote);
    const ShownBox refused = editor->WaitForBox(editor->main());
    editor->CloseBox(refused);
    EXPECT_EQ(refused.text, GetParam().problem);
    ExpectBoxesShow(*editor, UnitImage{});

    const HWND dialog = OpenBackups();
    EXPECT_EQ(Status(dialog), GetParam().problem);
    std::vector<Row> rows = kFixtureRows;
    for (Row& row : rows) row[2].clear();
    EXPECT_EQ(Rows(dialog), rows);
    editor->PressKey(VK_RETURN);  // the newest is selected

    const UnitImage newest = WithFlags(31, kFlagsNow);
    EXPECT_EQ(game.Read(NoteFileName(kNote)), Bytes(newest));
    EXPECT_EQ(Rows(dialog), kRowsAfterRescue);
    const std::vector<std::string> added = NewBackups();
    std::wstring restoredText = Widen(RestoredText("UNIT1-20261217-080000.DAT", kNote));
    if (GetParam().kept) {
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(game.Read(InBackups(added.front())), kDamaged);
        restoredText = Widen(RestoredOverDamagedText("UNIT1-20261217-080000.DAT", kNote, added.front()));
    } else {
        EXPECT_TRUE(added.empty());
    }
    EXPECT_EQ(Status(dialog), restoredText);
    editor->SaveScreenshot(dialog, kArtifacts / (std::string("backups-rescue-") + GetParam().name + ".bmp"));
    ExpectBoxesShow(*editor, newest);
    CloseAndExpectAChangeSaves(dialog, newest);
}

void CutShort(const TestFolder& game) { game.Write(NoteFileName(kNote), kDamaged); }

void Removed(const TestFolder& game) { fs::remove(game.At(NoteFileName(kNote))); }

INSTANTIATE_TEST_SUITE_P(NoteFile, RescueTest,
                         testing::Values(Damage{"CutShort", CutShort, Widen(WrongSizeText(kNote, 100)), true},
                                         Damage{"Missing", Removed, Widen(MissingText(kNote)), false}),
                         CaseName<Damage>);

// In the tests' build of the editor on a breaking disk (FaultyEditor.h), the backup folder is there
// but its listing fails part way: the application's box says so with the core's message, over the
// dialog, and the list stays empty, with nothing to restore.
TEST(BackupsOfAFailingDisk, FolderThatCannotBeOpenedIsReportedOverTheDialog) {
    TestFolder game;
    game.Write("UNIT1.DAT", PatternImage(1));
    fs::create_directory(game.At(kBackups));
    const std::unique_ptr<EditorProcess> failing = StartFaultyEditor(game, {.faults = "ListBackupFolder"});
    EditorProcess& editor = *failing;
    const HWND dialog = OpenBackups(editor);
    const ShownBox box = editor.WaitForBox(dialog);
    editor.CloseBox(box);
    EXPECT_EQ(box.text, Widen(FolderUnreadableText(Utf8FromPath(game.At(kBackups)))));
    EXPECT_EQ(box.title, kBoxTitle);
    EXPECT_EQ(editor.RowCount(::GetDlgItem(dialog, IDC_BACKUP_LIST)), 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
    EXPECT_EQ(editor.Text(::GetDlgItem(dialog, IDC_BACKUP_STATUS)), L"");
    EXPECT_TRUE(editor.Answers());
}

// While the dialog is open, the list follows the folders as another program changes them: a backup
// it makes shows, one it removes leaves, the backup selected stays selected, and the note's file it
// writes anew is compared again; no box comes. The main window, under the dialog, follows the note
// once the dialog is closed.
TEST_F(BackupsWindowTest, FollowsWhatAnotherProgramDoesToTheBackupsAndTheNote) {
    editor->ClickRow(kNote);
    const HWND dialog = OpenBackups();
    ASSERT_TRUE(WaitFor([&] { return Rows(dialog) == kFixtureRows; }));
    editor->ClickRow(::GetDlgItem(dialog, IDC_BACKUP_LIST), 2);  // UNIT1-20261216-024500.DAT
    const auto selected = [&] { return Rows(dialog).at(static_cast<std::size_t>(SelectedBackup(dialog)))[1]; };
    ASSERT_EQ(selected(), L"UNIT1-20261216-024500.DAT");

    game.Write(InBackups("UNIT1-20261218-070000.DAT"), kOldest);
    std::vector<Row> rows = kFixtureRows;
    rows.insert(rows.begin(), Row{L"2026/12/18 07:00:00", L"UNIT1-20261218-070000.DAT",
                                  Differs({Corps::Swordsmen, Corps::Engineers}, false)});
    EXPECT_TRUE(WaitFor([&] { return Rows(dialog) == rows; }));
    EXPECT_EQ(selected(), L"UNIT1-20261216-024500.DAT");

    // The dialog may be reading the backup for a moment, and a backup is read sharing only reading.
    const fs::path wrongSize = game.At(InBackups("UNIT1-20261210-120000.DAT"));
    EXPECT_TRUE(WaitFor([&] {
        std::error_code ignored;
        return fs::remove(wrongSize, ignored);
    }));
    rows.erase(rows.begin() + 4);
    EXPECT_TRUE(WaitFor([&] { return Rows(dialog) == rows; }));

    game.Write(NoteFileName(kNote), kSecondNewest);
    rows = kRowsAfterRestore;
    rows.erase(rows.begin() + 3);
    rows.insert(rows.begin(), Row{L"2026/12/18 07:00:00", L"UNIT1-20261218-070000.DAT",
                                  Differs({Corps::Swordsmen, Corps::Cavalry, Corps::Engineers}, true)});
    EXPECT_TRUE(WaitFor([&] { return Rows(dialog) == rows; }));
    EXPECT_EQ(selected(), L"UNIT1-20261216-024500.DAT");
    editor->AwaitFollowTurn();
    ExpectBoxesShow(*editor, kNow);
    EXPECT_FALSE(editor->FindBox(dialog).has_value());

    CloseAndExpectAChangeSaves(dialog, kSecondNewest);
}

}  // namespace
}  // namespace velmoria::test
