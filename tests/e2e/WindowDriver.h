#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"

namespace velmoria::test {

// How long anything the editor does may take before the test fails: far longer than it ever needs.
inline constexpr std::chrono::milliseconds kLimit = std::chrono::seconds(15);

// Waits up to `limit` for `ready`, polling; true when it came.
bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit = kLimit);

// A message box or other dialog shown by the program under test.
struct ShownBox {
    HWND window = nullptr;
    std::wstring title;
    std::wstring text;  // of its message static, if it has one
    HWND owner = nullptr;
};

// How much of an icon the screen shows where a window draws it.
struct IconPixels {
    int opaque = 0;  // the icon's opaque pixels that fall inside the window's client area
    int shown = 0;   // those of them the screen shows in the icon's colour
};

// What the screen shows of `icon`, which belongs to this process, where a window of this process
// draws it when minimised: centred in its client area.
IconPixels IconInClientArea(HWND window, HICON icon);

// Runs Velmoria.exe as a separate process and drives its window the way a user would: real mouse
// clicks and key presses through SendInput, and reads its controls through window messages. The
// list view is read through memory allocated in the program's own process. Each input returns once
// the editor has handled it, so that what it does in answer (a message box, a save) is done by then.
class EditorProcess {
public:
    // Starts the editor with `environment` set besides this process's own, and waits for its window.
    EditorProcess(const std::filesystem::path& exe, const std::filesystem::path& workingFolder,
                  const std::vector<std::pair<std::string, std::string>>& environment = {});
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    HWND main() const { return main_; }
    HANDLE process() const { return editor_.Handle(); }
    // The window that has the keyboard focus in the editor.
    HWND Focus() const;
    HWND Control(int id) const { return ::GetDlgItem(main_, id); }
    std::wstring Text(HWND window) const;

    // The main window's list of notes.
    int RowCount() const { return RowCount(NoteList()); }
    std::wstring RowText(int row) const { return ItemText(NoteList(), row, 0); }
    std::wstring ColumnHeading() const { return ColumnHeading(NoteList(), 0); }
    RECT RowScreenRect(int row) const { return RowScreenRect(NoteList(), row); }
    int SelectionMark() const;
    int SelectedRow() const { return SelectedRow(NoteList()); }  // the first selected row, -1 when none
    void ClickRow(int row) { ClickRow(NoteList(), row); }
    void ClickListBelowRows();

    // Any list view of the program, such as one in a dialog it shows.
    int RowCount(HWND list) const;
    int ColumnCount(HWND list) const;
    std::wstring ItemText(HWND list, int row, int column) const;
    std::wstring ColumnHeading(HWND list, int column) const;
    RECT RowScreenRect(HWND list, int row) const;
    int SelectedRow(HWND list) const;
    void ClickRow(HWND list, int row);
    void DoubleClickRow(HWND list, int row);

    // A drop-down list: its rows, and a choice made by opening it and clicking a row.
    std::vector<std::wstring> DropDownRows(HWND comboBox) const;
    std::wstring DropDownChoice(HWND comboBox) const;  // the row it shows; empty when none
    void ChooseFromDropDown(HWND comboBox, int row);

    // The check boxes and buttons.
    bool Checked(int boxId) const;
    void ClickControl(int id) { ClickWindow(Control(id)); }
    void ClickWindow(HWND window);  // a real click in the middle of the window
    // A click on the icon at the left of the main window's caption, which opens its system menu.
    void ClickSystemMenuIcon();
    void PressKey(WORD virtualKey) { PressKeys({virtualKey}); }
    void PressKeys(std::initializer_list<WORD> chord);  // pressed in order, released in reverse

    // Boxes the program shows: the newest visible dialog owned by `owner`, if any.
    std::optional<ShownBox> FindBox(HWND owner) const;
    ShownBox WaitForBox(HWND owner) const;
    void CloseBox(const ShownBox& box) const;

    bool WaitForExit(std::chrono::milliseconds limit = kLimit);
    // True when the main window handles a message sent to it: its thread runs and is not stuck.
    // Returns once the window has handled what was posted to it before.
    bool Answers() const;
    // How many times the main window has turned to follow its note (FollowTurns.h).
    long FollowTurns() const;
    // Tells the main window that its folder changed, as its folder watch does, and returns once the
    // window has turned to its note since and handled that turn; throws when it never does.
    void AwaitFollowTurn() const;
    void SaveScreenshot(HWND window, const std::filesystem::path& bmp) const;
    // Paints `window` and everything in it again, and returns once they have painted themselves.
    void Repaint(HWND window) const;

private:
    HWND NoteList() const;
    HWND DropDownList(HWND comboBox) const;
    bool DroppedDown(HWND comboBox) const;
    void OpenDropDown(HWND comboBox, HWND list);
    // True when a press at the point would go to `target`: nothing else holds the mouse or lies there.
    bool ClickLandsOn(POINT screen, HWND target) const;
    // clicks 2: a double click. The presses wait until they can only land on `target`.
    void ClickAt(POINT screen, HWND target, int clicks = 1);
    void KeepClicksApart(POINT screen) const;
    void BringToFront() const;
    // Returns once the editor has handled everything sent to it so far.
    void AwaitHandled() const;
    // What a failure message adds, to tell a click that went nowhere from an editor that did not answer.
    std::string Situation() const;

    ChildProcess editor_;
    HWND main_ = nullptr;
    POINT lastClick_{-1000, -1000};
    std::chrono::steady_clock::time_point lastClickTime_;
};

}  // namespace velmoria::test
