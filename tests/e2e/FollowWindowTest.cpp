// The real Velmoria.exe following the note it shows while another program (here this one, writing as
// the game does) writes the note's file.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "CorpsTable.h"
#include "EditorBoxes.h"
#include "WindowDriver.h"
#include "resource.h"
#include "support/Paths.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

namespace velmoria::test {
namespace {

namespace fs = std::filesystem;

const fs::path kEditorExe = BuildPath(VELMORIA_EXE);

constexpr NoteSlot kShown = 1;

// Every unit of each corps agrees with what the window shows, so that a change alters only the
// flag the player changed.
const UnitImage kLoaded = WithFlags(20, {{{true, false}, {false, true}, {true, true}, {false, false}}});
const UnitImage kGameSaved = WithFlags(21, {{{false, true}, {true, true}, {false, false}, {true, false}}});
const UnitImage kGameSavedAgain = WithFlags(22, {{{true, true}, {false, false}, {false, true}, {true, true}}});

// The window follows within a second; it is given this long to show what it must not show.
constexpr std::chrono::milliseconds kFollowTime{1000};

// Another program writing a file as the game does: opened with the C runtime's sharing (reading and
// writing shared), cut to nothing, then written, in parts if asked.
class GameWrite {
public:
    explicit GameWrite(const fs::path& path) : file_(::_wfopen(path.c_str(), L"wb")) {}
    GameWrite(const GameWrite&) = delete;
    GameWrite& operator=(const GameWrite&) = delete;
    ~GameWrite() { Close(); }

    bool opened() const { return file_ != nullptr; }
    void Write(std::span<const std::uint8_t> bytes) {
        ASSERT_TRUE(file_);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file_), bytes.size());
        ASSERT_EQ(std::fflush(file_), 0);
    }
    void Close() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }

private:
    std::FILE* file_;
};

class FollowWindowTest : public testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(kEditorExe, game.At("Velmoria.exe"));
        for (NoteSlot note = 0; note < 4; ++note)
            game.Write(NoteFileName(note), PatternImage(static_cast<std::uint8_t>(note)));
        game.Write(NoteFileName(kShown), kLoaded);
        editor = std::make_unique<EditorProcess>(game.At("Velmoria.exe"), game.At("."));
        editor->ClickRow(kShown);
        ASSERT_TRUE(BoxesShow(*editor, kLoaded));
    }

    fs::path Note() const { return game.At(NoteFileName(kShown)); }

    // Writes the note whole as the game does; false when the open was refused.
    bool GameSaves(const UnitImage& image) const {
        GameWrite write(Note());
        if (!write.opened()) return false;
        write.Write(image);
        return true;
    }

    bool ShowsWithin(const UnitImage& image, std::chrono::milliseconds limit = kLimit) const {
        return WaitFor([&] { return BoxesShow(*editor, image); }, limit);
    }

    // Nothing the window shows changes while it has the time to follow, and no box comes.
    void ExpectStillShows(const UnitImage& image) const {
        EXPECT_FALSE(WaitFor([&] { return !BoxesShow(*editor, image); }, kFollowTime));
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
    GameWrite write(Note());
    ASSERT_TRUE(write.opened());
    const std::vector<std::uint8_t> bytes = Bytes(kGameSaved);
    write.Write(std::span(bytes).first(100));
    ExpectStillShows(kLoaded);
    write.Write(std::span(bytes).subspan(100));
    write.Close();
    EXPECT_TRUE(ShowsWithin(kGameSaved));
    ExpectNoBox();
}

TEST_F(FollowWindowTest, DeletedNoteLeavesTheBoxesUntilItIsWrittenAgain) {
    ASSERT_TRUE(fs::remove(Note()));
    ExpectStillShows(kLoaded);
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
    ExpectStillShows(kLoaded);
}

}  // namespace
}  // namespace velmoria::test
