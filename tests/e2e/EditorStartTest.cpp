// Velmoria.exe when it cannot start: the real program when its main dialog cannot be made (a copy
// whose template names a window class nobody registered), and the tests' build of it when its
// folder cannot be entered, each says so in a box and, once the box is closed, ends with a non-zero
// exit status, not as if the user had closed the window.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "WideText.h"
#include "resource.h"
#include "ChildProcess.h"
#include "DialogFinder.h"
#include "EditorExe.h"
#include "FaultyEditor.h"
#include "support/TestFolder.h"
#include "support/UserTexts.h"

namespace velmoria::test {
namespace {

using namespace std::chrono_literals;

void AppendDword(std::vector<std::uint16_t>& words, std::uint32_t value) {
    words.insert(words.end(), {static_cast<std::uint16_t>(value), static_cast<std::uint16_t>(value >> 16)});
}

// An extended dialog template with one control of a class no program registers: Windows makes no
// dialog of it.
std::vector<std::uint16_t> UnmakeableTemplate() {
    std::vector<std::uint16_t> t = {1, 0xFFFF};  // version, extended
    AppendDword(t, 0);                           // help id
    AppendDword(t, 0);                           // extended style
    AppendDword(t, WS_POPUP | WS_CAPTION);
    t.insert(t.end(), {1, 0, 0, 100, 50, 0, 0, 0});  // one item, x, y, cx, cy, no menu, class or title
    if (t.size() % 2) t.push_back(0);                // the item starts on a DWORD boundary
    AppendDword(t, 0);                               // help id
    AppendDword(t, 0);                               // extended style
    AppendDword(t, WS_CHILD | WS_VISIBLE);
    t.insert(t.end(), {0, 0, 50, 20});  // x, y, cx, cy
    AppendDword(t, IDC_NOTE_LIST);      // the list's id, with the class below
    for (wchar_t c : std::wstring(L"NoSuchClass")) t.push_back(static_cast<std::uint16_t>(c));
    t.insert(t.end(), {0, 0, 0});  // end of the class name, no title, no creation data
    return t;
}

void ReplaceDialogTemplate(const std::filesystem::path& exe, int id, std::vector<std::uint16_t> dialog) {
    const HANDLE update = ::BeginUpdateResourceW(exe.c_str(), FALSE);
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(::UpdateResourceW(update, RT_DIALOG, MAKEINTRESOURCEW(id), MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT),
                                  dialog.data(), static_cast<DWORD>(dialog.size() * sizeof(std::uint16_t))));
    ASSERT_TRUE(::EndUpdateResourceW(update, FALSE));
}

TEST(EditorStart, WithoutItsMainDialogSaysSoAndFails) {
    TestFolder folder;
    const std::filesystem::path exe = PlaceEditor(folder);
    ReplaceDialogTemplate(exe, IDD_MAIN, UnmakeableTemplate());

    ChildProcess editor(exe, {});
    const HWND box = WaitForShownDialog(editor, std::nullopt, 15s, 50ms);
    if (box) {
        const std::wstring text = WindowText(::GetDlgItem(box, kMessageBoxTextId));
        EXPECT_EQ(WindowText(box), Widen(MessageBoxTitleText()));
        // The system's error code follows, which differs between systems.
        EXPECT_TRUE(text.starts_with(Widen(UnexpectedErrorText(DialogNotMadeTextStart(IDD_MAIN)))))
            << testing::PrintToString(text);
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    const std::optional<ChildEnding> ending = editor.Wait(std::chrono::seconds(15));

    EXPECT_NE(box, nullptr) << "no box appeared";
    ASSERT_TRUE(ending.has_value()) << "the program did not end";
    EXPECT_EQ(ending->exitCode, EXIT_FAILURE);
}

// The editor whose own folder the system refuses to enter (the tests' build of it on a file system
// that enters none) says so in a box and, once the box is closed, ends with a non-zero exit status:
// it never ran.
TEST(EditorStart, InAFolderItCannotEnterSaysSoAndFails) {
    TestFolder folder;
    ChildOptions refused;
    refused.environment = BreakageEnvironment({.folderRefused = true});
    ChildProcess editor(PlaceFaultyEditor(folder), {}, refused);
    const HWND box = WaitForShownDialog(editor, std::nullopt, 15s, 50ms);
    if (box) {
        EXPECT_EQ(WindowText(::GetDlgItem(box, kMessageBoxTextId)), Widen(FolderUnavailableText(folder.path())));
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    const std::optional<ChildEnding> ending = editor.Wait(std::chrono::seconds(15));

    EXPECT_NE(box, nullptr) << "no box appeared";
    ASSERT_TRUE(ending.has_value()) << "the program did not end";
    EXPECT_EQ(ending->exitCode, EXIT_FAILURE);
}

}  // namespace
}  // namespace velmoria::test
