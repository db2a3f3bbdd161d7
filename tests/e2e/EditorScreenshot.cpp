// Opens Velmoria.exe in its game folder, clicks a note in the list and saves the window, with that
// note loaded, as a BMP; then opens the backups dialog from the system menu and saves it too, and
// closes both as a user would. The window tests' own driver does every step, so that the pictures
// tools/run.sh makes (and the README shows) are the windows the tests see.
// Usage: editor_screenshot VELMORIA.EXE ROW MAIN_BMP BACKUPS_BMP
#include <windows.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "WindowDriver.h"

namespace {

using velmoria::test::EditorProcess;
using velmoria::test::WaitFor;

int TakeScreenshots(const std::filesystem::path& exe, int row, const std::filesystem::path& mainBmp,
                    const std::filesystem::path& backupsBmp) {
    EditorProcess editor(exe, exe.parent_path());
    // Wine activates the new window in its thread while the desktop is still in front, so it draws
    // the caption inactive, and bringing the window in front later leaves it so. With the desktop
    // in front once more, the click brings the window back and activates it anew, caption and all,
    // as Windows shows a window the user has just clicked.
    if (!::SetForegroundWindow(::GetDesktopWindow())) {
        std::fprintf(stderr, "editor_screenshot: the desktop did not come to the front\n");
        return 1;
    }
    editor.ClickRow(row);
    if (!WaitFor([&] { return editor.SelectionMark() == row; })) {
        std::fprintf(stderr, "editor_screenshot: the note was not loaded\n");
        return 1;
    }
    editor.SaveScreenshot(editor.main(), mainBmp);
    // Alt+Space opens the system menu, and B chooses "バックアップから戻す(&B)...".
    editor.PressKeys({VK_MENU, VK_SPACE});
    editor.PressKey('B');
    const HWND backups = editor.WaitForBox(editor.main()).window;
    editor.SaveScreenshot(backups, backupsBmp);
    editor.PressKey(VK_ESCAPE);
    if (!WaitFor([&] { return !::IsWindow(backups); })) {
        std::fprintf(stderr, "editor_screenshot: the backups dialog did not close\n");
        return 1;
    }
    editor.PressKey(VK_ESCAPE);
    return editor.WaitForExit() ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: editor_screenshot VELMORIA.EXE ROW MAIN_BMP BACKUPS_BMP\n");
        return 2;
    }
    try {
        return TakeScreenshots(argv[1], std::stoi(argv[2]), argv[3], argv[4]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "editor_screenshot: %s\n", error.what());
        return 1;
    }
}
