#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velmoria::test {

// Waits up to `limit` for `ready`, polling; true when it came.
bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit = std::chrono::seconds(15));

// A message box or other dialog shown by the program under test.
struct ShownBox {
    HWND window = nullptr;
    std::wstring title;
    std::wstring text;  // of its message static, if it has one
    HWND owner = nullptr;
};

// Runs Velmoria.exe as a separate process and drives its window the way a user would: real mouse
// clicks and key presses through SendInput, and reads its controls through window messages. The
// list view is read through memory allocated in the program's own process.
class EditorProcess {
public:
    EditorProcess(const std::filesystem::path& exe, const std::filesystem::path& workingFolder);
    ~EditorProcess();
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    HWND main() const { return main_; }
    HWND Control(int id) const { return ::GetDlgItem(main_, id); }
    std::wstring Text(HWND window) const;

    // The list.
    int RowCount() const;
    std::wstring RowText(int row) const;
    std::wstring ColumnHeading() const;
    RECT RowScreenRect(int row) const;
    int SelectionMark() const;
    int SelectedRow() const;  // the first selected row, -1 when none
    void ClickRow(int row);
    void ClickListBelowRows();

    // The check boxes and buttons.
    bool Checked(int boxId) const;
    void ClickControl(int id);  // a real click in the middle of the control
    void PressKey(WORD virtualKey) { PressKeys({virtualKey}); }
    void PressKeys(std::initializer_list<WORD> chord);  // pressed in order, released in reverse

    // Boxes the program shows: the newest visible dialog owned by `owner`, if any.
    std::optional<ShownBox> FindBox(HWND owner) const;
    ShownBox WaitForBox(HWND owner) const;
    void CloseBox(const ShownBox& box) const;

    bool WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(15)) const;
    void SaveScreenshot(HWND window, const std::filesystem::path& bmp) const;

private:
    void ClickAt(POINT screen);
    void BringToFront() const;

    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
};

}  // namespace velmoria::test
