#include "WindowDriver.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "FollowTurns.h"
#include "framework/CFolderWatch.h"
#include "resource.h"
#include "DialogFinder.h"
#include "WideText.h"
#include "support/PollUntil.h"

namespace velmoria::test {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPoll = 5ms;

// Memory in the program's process, for list-view messages that carry pointers.
class RemoteMemory {
public:
    RemoteMemory(HANDLE process, std::size_t size)
        : process_(process), address_(::VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {
        if (!address_) throw std::runtime_error("VirtualAllocEx failed");
    }
    ~RemoteMemory() { ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    LPARAM address(std::size_t offset = 0) const {
        return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset);
    }
    void Write(const void* data, std::size_t size, std::size_t offset = 0) const {
        ::WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
    }
    void Read(void* data, std::size_t size, std::size_t offset = 0) const {
        ::ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
    }

private:
    HANDLE process_;
    void* address_;
};

void SendInputs(std::vector<INPUT> inputs) {
    if (::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) {
        throw std::runtime_error("SendInput refused the input");
    }
}

// A mouse input at a point of the screen; each carries its point, so that it lands there whatever
// moved the pointer before it.
INPUT MouseAt(POINT screen, DWORD buttons) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>(screen.x * 65535 / (width - 1));
    input.mi.dy = static_cast<LONG>(screen.y * 65535 / (height - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    return input;
}

// The device contexts and the bitmap of a screenshot, each released on every path.
struct ScreenDcRelease {
    void operator()(HDC dc) const { ::ReleaseDC(nullptr, dc); }
};
struct DcDelete {
    void operator()(HDC dc) const { ::DeleteDC(dc); }
};
struct ObjectDelete {
    void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcRelease>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDelete>;
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, ObjectDelete>;

// Puts an object into a device context for as long as it lives, then the one it displaced back.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
    ~Selection() { ::SelectObject(dc_, old_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A window as the screen shows it: 24-bit pixels, rows bottom-up, each padded to four bytes.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<char> bits;

    friend bool operator==(const Picture&, const Picture&) = default;
};

BITMAPINFOHEADER HeaderOf(const Picture& picture) {
    return {sizeof(BITMAPINFOHEADER), picture.width, picture.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
}

// The middle of the window on the screen, where a click on it goes.
POINT MiddleOf(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

Picture PictureOf(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    Picture picture{rect.right - rect.left, rect.bottom - rect.top, {}};
    const ScreenDc screen(::GetDC(nullptr));
    const MemoryDc memory(::CreateCompatibleDC(screen.get()));
    BITMAPINFO info{};
    info.bmiHeader = HeaderOf(picture);
    void* bits = nullptr;
    const Bitmap bitmap(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!screen || !memory || !bitmap) throw std::runtime_error("cannot take a screenshot");
    {
        const Selection selected(memory.get(), bitmap.get());
        ::BitBlt(memory.get(), 0, 0, picture.width, picture.height, screen.get(), rect.left, rect.top, SRCCOPY);
        ::GdiFlush();
    }
    const std::size_t stride = static_cast<std::size_t>((picture.width * 3 + 3) & ~3);
    const char* first = static_cast<const char*>(bits);
    picture.bits.assign(first, first + stride * static_cast<std::size_t>(picture.height));
    return picture;
}

void WriteBmp(const Picture& picture, const std::filesystem::path& bmp) {
    const BITMAPINFOHEADER header = HeaderOf(picture);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(picture.bits.size());
    std::filesystem::create_directories(bmp.parent_path());
    std::ofstream out(bmp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(picture.bits.data(), static_cast<std::streamsize>(picture.bits.size()));
}

// An icon's pixels as 0x00RRGGBB, rows top-down, and whether each is opaque.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> colour;
    std::vector<bool> opaque;
};

std::vector<std::uint32_t> PixelsOf(HDC dc, HBITMAP bitmap, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    if (::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != height) {
        throw std::runtime_error("cannot read an icon's bitmap");
    }
    return pixels;
}

// The icon's image, which must belong to this process.
IconImage ImageOf(HICON icon) {
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info)) throw std::runtime_error("cannot read the icon");
    const Bitmap colour(info.hbmColor);
    const Bitmap mask(info.hbmMask);
    BITMAP size{};
    ::GetObjectW(colour.get(), sizeof(size), &size);
    IconImage image{size.bmWidth, size.bmHeight, {}, {}};
    const ScreenDc screen(::GetDC(nullptr));
    image.colour = PixelsOf(screen.get(), colour.get(), image.width, image.height);
    for (std::uint32_t bit : PixelsOf(screen.get(), mask.get(), image.width, image.height)) {
        image.opaque.push_back((bit & 0xFFFFFF) == 0);
    }
    return image;
}

bool IsGroupBox(HWND window) {
    return WindowClass(window) == L"Button" && (::GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

bool TakesPressesAt(HWND window, POINT screen) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return ::IsWindowVisible(window) && ::IsWindowEnabled(window) && ::PtInRect(&rect, screen);
}

// The window a press at the point goes to. A group box answers a press as transparent, so that it
// goes on to the control under the box; the editor's own thread asks the box, but WindowFromPoint,
// asked from this process, stops at it. So the search goes on below, in the order the windows lie.
HWND WindowUnder(POINT screen) {
    HWND window = ::WindowFromPoint(screen);
    while (window && IsGroupBox(window)) {
        HWND below = ::GetWindow(window, GW_HWNDNEXT);
        while (below && !TakesPressesAt(below, screen)) below = ::GetWindow(below, GW_HWNDNEXT);
        window = below ? below : ::GetParent(window);
    }
    return window;
}

// True when neither the window nor any window inside it has anything left to paint.
bool IsPainted(HWND window) {
    if (::GetUpdateRect(window, nullptr, FALSE)) return false;
    return std::ranges::none_of(ChildWindows(window),
                                [](HWND child) { return ::GetUpdateRect(child, nullptr, FALSE); });
}

}  // namespace

bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    return PollUntil(ready, limit, kPoll);
}

IconPixels IconInClientArea(HWND window, HICON drawn) {
    const IconImage icon = ImageOf(drawn);
    RECT client{};
    ::GetClientRect(window, &client);
    // Where the window draws it, dividing as it does.
    const int left = (client.right - client.left - icon.width + 1) / 2;
    const int top = (client.bottom - client.top - icon.height + 1) / 2;
    const ScreenDc screen(::GetDC(nullptr));
    IconPixels pixels;
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * icon.width + x);
            POINT point{left + x, top + y};
            if (!icon.opaque[at] || !::PtInRect(&client, point)) continue;
            ++pixels.opaque;
            ::ClientToScreen(window, &point);
            const COLORREF shown = ::GetPixel(screen.get(), point.x, point.y);
            const std::uint32_t expected = icon.colour[at];
            pixels.shown += shown == RGB((expected >> 16) & 0xFF, (expected >> 8) & 0xFF, expected & 0xFF);
        }
    }
    return pixels;
}

EditorProcess::EditorProcess(const std::filesystem::path& exe, const std::filesystem::path& workingFolder,
                             const std::vector<std::pair<std::string, std::string>>& environment)
    : editor_(exe, {},
              {.workingFolder = workingFolder,
               .out = Output::Inherit,
               .err = Output::Inherit,
               .environment = environment}) {
    main_ = WaitForShownDialog(editor_, nullptr, kLimit, kPoll);
    if (!main_) throw std::runtime_error("the editor's window did not appear");
    AwaitHandled();
}

std::wstring EditorProcess::Text(HWND window) const { return WindowText(window); }

HWND EditorProcess::Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(main_, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

HWND EditorProcess::NoteList() const { return Control(IDC_NOTE_LIST); }

int EditorProcess::RowCount(HWND list) const { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

int EditorProcess::ColumnCount(HWND list) const {
    const auto header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    return static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
}

std::wstring EditorProcess::ItemText(HWND list, int row, int column) const {
    constexpr std::size_t kChars = 256;
    RemoteMemory memory(editor_.Handle(), sizeof(LVITEMW) + kChars * sizeof(wchar_t));
    LVITEMW item{};
    item.iSubItem = column;
    item.cchTextMax = kChars;
    item.pszText = reinterpret_cast<LPWSTR>(memory.address(sizeof(LVITEMW)));
    memory.Write(&item, sizeof(item));
    const auto length = ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), memory.address());
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    memory.Read(text.data(), text.size() * sizeof(wchar_t), sizeof(LVITEMW));
    return text;
}

std::wstring EditorProcess::ColumnHeading(HWND list, int column) const {
    constexpr std::size_t kChars = 128;
    RemoteMemory memory(editor_.Handle(), sizeof(LVCOLUMNW) + kChars * sizeof(wchar_t));
    LVCOLUMNW lvColumn{};
    lvColumn.mask = LVCF_TEXT;
    lvColumn.cchTextMax = kChars;
    lvColumn.pszText = reinterpret_cast<LPWSTR>(memory.address(sizeof(LVCOLUMNW)));
    memory.Write(&lvColumn, sizeof(lvColumn));
    if (!::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), memory.address())) return {};
    std::vector<wchar_t> text(kChars);
    memory.Read(text.data(), kChars * sizeof(wchar_t), sizeof(LVCOLUMNW));
    return text.data();
}

RECT EditorProcess::RowScreenRect(HWND list, int row) const {
    RemoteMemory memory(editor_.Handle(), sizeof(RECT));
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    memory.Write(&rect, sizeof(rect));
    ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), memory.address());
    memory.Read(&rect, sizeof(rect));
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int EditorProcess::SelectionMark() const {
    return static_cast<int>(::SendMessageW(NoteList(), LVM_GETSELECTIONMARK, 0, 0));
}

int EditorProcess::SelectedRow(HWND list) const {
    return static_cast<int>(
        ::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void EditorProcess::ClickRow(HWND list, int row) {
    const RECT rect = RowScreenRect(list, row);
    ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, list);
}

void EditorProcess::DoubleClickRow(HWND list, int row) {
    const RECT rect = RowScreenRect(list, row);
    ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, list, 2);
}

void EditorProcess::ClickListBelowRows() {
    const RECT last = RowScreenRect(RowCount() - 1);
    RECT list{};
    ::GetWindowRect(NoteList(), &list);
    ClickAt({(last.left + last.right) / 2, (last.bottom + list.bottom) / 2}, NoteList());
}

std::vector<std::wstring> EditorProcess::DropDownRows(HWND comboBox) const {
    std::vector<std::wstring> rows;
    const auto count = ::SendMessageW(comboBox, CB_GETCOUNT, 0, 0);
    for (WPARAM row = 0; row < static_cast<WPARAM>(std::max<LRESULT>(count, 0)); ++row) {
        std::wstring text(static_cast<std::size_t>(::SendMessageW(comboBox, CB_GETLBTEXTLEN, row, 0)) + 1, L'\0');
        const auto length = ::SendMessageW(comboBox, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
        rows.push_back(text);
    }
    return rows;
}

std::wstring EditorProcess::DropDownChoice(HWND comboBox) const {
    const auto chosen = ::SendMessageW(comboBox, CB_GETCURSEL, 0, 0);
    const std::vector<std::wstring> rows = DropDownRows(comboBox);
    return chosen >= 0 && static_cast<std::size_t>(chosen) < rows.size() ? rows[static_cast<std::size_t>(chosen)] : L"";
}

// The list a drop-down shows while it is open is a window of its own, which the drop-down names.
HWND EditorProcess::DropDownList(HWND comboBox) const {
    RemoteMemory memory(editor_.Handle(), sizeof(COMBOBOXINFO));
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    memory.Write(&info, sizeof(info));
    if (!::SendMessageW(comboBox, CB_GETCOMBOBOXINFO, 0, memory.address())) {
        throw std::runtime_error("the drop-down did not name its list");
    }
    memory.Read(&info, sizeof(info));
    return info.hwndList;
}

bool EditorProcess::DroppedDown(HWND comboBox) const {
    return ::SendMessageW(comboBox, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
}

// A press on a closed drop-down opens its list, but not every click gets there as one: Wine's
// drop-down takes a press that comes as a double click for nothing, and rolls its list up again as
// soon as it loses the focus, as when its dialog stops being the active window. So the drop-down
// is clicked, once the click can only land on it, until its own state says the list is open.
void EditorProcess::OpenDropDown(HWND comboBox, HWND list) {
    const auto open = [&] { return DroppedDown(comboBox) && ::IsWindowVisible(list); };
    const POINT middle = MiddleOf(comboBox);
    const auto clickedOpen = [&] {
        if (!open()) ClickAt(middle, comboBox);
        return open();
    };
    if (!WaitFor(clickedOpen)) throw std::runtime_error("the drop-down list did not open");
}

void EditorProcess::ChooseFromDropDown(HWND comboBox, int row) {
    const HWND list = DropDownList(comboBox);
    OpenDropDown(comboBox, list);
    // The rows stand one under another from the top of its client area, all of one height.
    const auto top = ::SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    const auto height = static_cast<int>(::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT client{};
    ::GetClientRect(list, &client);
    POINT point{(client.left + client.right) / 2, static_cast<int>((row - top) * height + height / 2)};
    ::ClientToScreen(list, &point);
    ClickAt(point, list);
    const auto chosen = [&] { return !DroppedDown(comboBox) && ::SendMessageW(comboBox, CB_GETCURSEL, 0, 0) == row; };
    if (!WaitFor(chosen)) throw std::runtime_error("the drop-down list did not take the row clicked");
}

bool EditorProcess::Checked(int boxId) const {
    return ::SendMessageW(Control(boxId), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void EditorProcess::ClickWindow(HWND window) { ClickAt(MiddleOf(window), window); }

// The icon's place is asked of the window itself, along the middle of its caption.
void EditorProcess::ClickSystemMenuIcon() {
    RECT window{};
    ::GetWindowRect(main_, &window);
    const int y = window.top + ::GetSystemMetrics(SM_CYFIXEDFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
    std::vector<int> onIcon;
    for (int x = window.left; x < window.left + 2 * ::GetSystemMetrics(SM_CYCAPTION); ++x) {
        if (::SendMessageW(main_, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTSYSMENU) onIcon.push_back(x);
    }
    if (onIcon.empty()) throw std::runtime_error("the window's caption shows no system-menu icon");
    ClickAt({onIcon[onIcon.size() / 2], y}, main_);
}

// A window gets WM_PAINT only once its thread has handled the input and the messages queued ahead of
// it. So once a region invalidated now has been painted, the editor has handled all that came before,
// in its own window or in a box it shows (whose message loop paints the window behind it too).
void EditorProcess::AwaitHandled() const {
    ::InvalidateRect(main_, nullptr, FALSE);
    if (!WaitFor([&] { return !::IsWindow(main_) || !::GetUpdateRect(main_, nullptr, FALSE); })) {
        throw std::runtime_error("the editor did not get to paint its window");
    }
}

void EditorProcess::BringToFront() const {
    // A box that was just closed can still be the last active popup, hidden until it is destroyed:
    // what is sent to it then is lost.
    HWND active = ::GetLastActivePopup(main_);
    if (!::IsWindowVisible(active)) active = main_;
    // In front is not yet enough: keys go to the editor's thread's own active window, which Wine
    // sets a moment later, after a box that closed has given the activation back.
    const auto activeInItsThread = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        return ::GetGUIThreadInfo(::GetWindowThreadProcessId(main_, nullptr), &info) && info.hwndActive == active;
    };
    if (::GetForegroundWindow() == active && activeInItsThread()) return;
    ::SetForegroundWindow(active);
    if (!WaitFor([&] { return ::GetForegroundWindow() == active && activeInItsThread(); })) {
        throw std::runtime_error("the editor's window did not come to the front");
    }
    AwaitHandled();
}

// A second click this close in time and place would make a double click; the driver's clicks are single.
void EditorProcess::KeepClicksApart(POINT screen) const {
    if (std::abs(screen.x - lastClick_.x) > ::GetSystemMetrics(SM_CXDOUBLECLK) / 2 ||
        std::abs(screen.y - lastClick_.y) > ::GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
        return;
    }
    constexpr auto kClockSlack = 20ms;  // the message time's clock against this one
    std::this_thread::sleep_until(lastClickTime_ + std::chrono::milliseconds(::GetDoubleClickTime()) + kClockSlack);
}

// A press goes to the window that holds the mouse, if one does, else to the window under the point.
bool EditorProcess::ClickLandsOn(POINT screen, HWND target) const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(main_, nullptr), &info)) return false;
    const bool mouseFree = !info.hwndCapture || info.hwndCapture == target;
    return mouseFree && WindowUnder(screen) == target;
}

void EditorProcess::ClickAt(POINT screen, HWND target, int clicks) {
    KeepClicksApart(screen);
    BringToFront();
    // The pointer is put in place first, and the click sent once it is there: under Wine, a window
    // just shown can report where the X server's pointer is and pull the cursor back there.
    const auto cursorThere = [&] {
        SendInputs({MouseAt(screen, 0)});
        AwaitHandled();
        POINT cursor{};
        return ::GetCursorPos(&cursor) && cursor.x == screen.x && cursor.y == screen.y;
    };
    if (!WaitFor(cursorThere)) throw std::runtime_error("the mouse pointer did not stay where it was put");
    if (!WaitFor([&] { return ClickLandsOn(screen, target); })) {
        throw std::runtime_error("a click there would not reach the window meant");
    }
    std::vector<INPUT> presses;
    for (int click = 0; click < clicks; ++click) {
        presses.push_back(MouseAt(screen, MOUSEEVENTF_LEFTDOWN));
        presses.push_back(MouseAt(screen, MOUSEEVENTF_LEFTUP));
    }
    SendInputs(std::move(presses));
    lastClick_ = screen;
    lastClickTime_ = std::chrono::steady_clock::now();
    AwaitHandled();
}

void EditorProcess::PressKeys(std::initializer_list<WORD> chord) {
    BringToFront();
    std::vector<INPUT> inputs;
    for (WORD key : chord) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    for (auto key = std::rbegin(chord); key != std::rend(chord); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    SendInputs(std::move(inputs));
    AwaitHandled();
}

std::optional<ShownBox> EditorProcess::FindBox(HWND owner) const {
    const HWND found = FindShownDialog({.processId = std::nullopt, .owner = owner});
    if (!found) return std::nullopt;
    ShownBox box{found, Text(found), {}, owner};
    if (const HWND text = ::GetDlgItem(found, kMessageBoxTextId)) box.text = Text(text);
    return box;
}

ShownBox EditorProcess::WaitForBox(HWND owner) const {
    std::optional<ShownBox> box;
    if (!WaitFor([&] { return (box = FindBox(owner)).has_value(); })) {
        throw std::runtime_error("no box appeared; " + Situation());
    }
    AwaitHandled();
    return *FindBox(owner);
}

void EditorProcess::CloseBox(const ShownBox& box) const {
    ::PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Gone, not only hidden: until then it is the window's last active popup.
    if (!WaitFor([&] { return !::IsWindow(box.window); })) {
        throw std::runtime_error("the box did not close");
    }
    AwaitHandled();
}

bool EditorProcess::WaitForExit(std::chrono::milliseconds limit) { return editor_.Wait(limit).has_value(); }

std::string EditorProcess::Situation() const {
    const HWND front = ::GetForegroundWindow();
    POINT cursor{};
    ::GetCursorPos(&cursor);
    return "the editor answers: " + std::string(Answers() ? "yes" : "no") +
           ", the note list's selected row: " + std::to_string(SelectedRow()) + ", in front: \"" + Narrow(Text(front)) +
           "\"" + (front == main_ ? " (the editor's window)" : "") + ", under the pointer: \"" +
           Narrow(Text(WindowUnder(cursor))) + "\"";
}

bool EditorProcess::Answers() const {
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(kLimit.count()), &ignored) != 0;
}

long EditorProcess::FollowTurns() const {
    return static_cast<long>(reinterpret_cast<INT_PTR>(::GetPropW(main_, kFollowTurnsProperty)));
}

void EditorProcess::AwaitFollowTurn() const {
    const long turns = FollowTurns();
    ::PostMessageW(main_, kFolderChangedMessage, 0, 0);
    if (!WaitFor([&] { return FollowTurns() > turns; }) || !Answers()) {
        throw std::runtime_error("the window never turned to its note; " + Situation());
    }
}

// The window, once everything in it has painted itself and the screen shows it: Wine puts what a
// program painted on the screen when its thread next waits for messages, so the picture is taken
// again, after a round through the editor's message loop, until two in a row agree.
void EditorProcess::Repaint(HWND window) const {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    if (!WaitFor([&] { return IsPainted(window); })) throw std::runtime_error("the window did not paint itself");
}

void EditorProcess::SaveScreenshot(HWND window, const std::filesystem::path& bmp) const {
    Repaint(window);
    Picture shot = PictureOf(window);
    const auto settled = [&] {
        Answers();
        Picture again = PictureOf(window);
        const bool same = again == shot;
        shot = std::move(again);
        return same;
    };
    if (!WaitFor(settled)) throw std::runtime_error("the window's picture did not settle");
    WriteBmp(shot, bmp);
}

}  // namespace velmoria::test
