// Opens Velmoria.exe in its game folder, clicks a note in the list and saves the window, with that
// note loaded, as a BMP; then closes the editor as a user would. The window tests' own driver does
// every step, so that the picture tools/run.sh makes (and the README shows) is the window the
// tests see.
// Usage: editor_screenshot VELMORIA.EXE ROW BMP
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "WindowDriver.h"

namespace {

using velmoria::test::EditorProcess;
using velmoria::test::WaitFor;

int TakeScreenshot(const std::filesystem::path& exe, int row, const std::filesystem::path& bmp) {
    EditorProcess editor(exe, exe.parent_path());
    editor.ClickRow(row);
    if (!WaitFor([&] { return editor.SelectionMark() == row; })) {
        std::fprintf(stderr, "editor_screenshot: the note was not loaded\n");
        return 1;
    }
    editor.SaveScreenshot(editor.main(), bmp);
    editor.PressKey(VK_ESCAPE);
    return editor.WaitForExit() ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: editor_screenshot VELMORIA.EXE ROW BMP\n");
        return 2;
    }
    try {
        return TakeScreenshot(argv[1], std::stoi(argv[2]), argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "editor_screenshot: %s\n", error.what());
        return 1;
    }
}
