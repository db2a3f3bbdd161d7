// The real Velmoria.exe beside the game's own emulator, DOSBox, on the same game folder: the game
// writes the note the window shows, with DOSBox's COPY (truncate, then write, in place).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CorpsTable.h"
#include "EditorBoxes.h"
#include "EditorExe.h"
#include "WindowDriver.h"
#include "resource.h"
#include "support/DosBox.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

namespace velmoria::test {
namespace {

namespace fs = std::filesystem;

const UnitImage kShown = WithFlags(20, {{{true, false}, {false, false}, {true, true}, {false, true}}});
// What the game writes over it, from D: of DOSBox.
const UnitImage kGameSave = WithFlags(21, {{{false, true}, {true, false}, {true, true}, {false, false}}});

class DosBoxWindowTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path exe = PlaceEditor(game);
        game.Write("UNIT1.DAT", kShown);
        editor = std::make_unique<EditorProcess>(exe, game.At("."));
    }

    void ExpectNoBox() const { EXPECT_FALSE(editor->FindBox(editor->main()).has_value()); }

    TestFolder game{"game"};
    std::unique_ptr<EditorProcess> editor;
};

// The boxes show what the game wrote, and a change made then is saved over the game's bytes, with
// no refusal: the game's bytes with that one flag changed.
TEST_F(DosBoxWindowTest, BoxesFollowTheGamesCopyAndAChangeKeepsItsBytes) {
    editor->ClickRow(1);
    ASSERT_TRUE(WaitFor([&] { return BoxesShow(*editor, kShown); }));

    const DosBox dosbox(game, {"COPY GAME1.DAT C:\\UNIT1.DAT", DosBox::Report("WRITTEN")},
                        {{"GAME1.DAT", Bytes(kGameSave)}});
    ASSERT_TRUE(dosbox.AwaitReport("WRITTEN"));
    ASSERT_EQ(game.Read("UNIT1.DAT"), Bytes(kGameSave));
    EXPECT_TRUE(WaitFor([&] { return BoxesShow(*editor, kGameSave); }));
    ExpectNoBox();

    editor->ClickControl(IDC_CAVALRY_AIR);
    editor->ClickControl(IDOK);
    ExpectNoBox();
    EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(WithAirTurnedOver(kGameSave, Corps::Cavalry)));
    EXPECT_EQ(BackupContents(game), FileContents{Bytes(kGameSave)});
}

}  // namespace
}  // namespace velmoria::test
