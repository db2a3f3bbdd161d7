/*
 * Finds a process's dialogs from outside by going through the desktop's top-level windows, and
 * reads what a window holds. WaitForShownDialog polls FindShownDialog, whose enumeration hands
 * each window to StopAtTaken, which asks Takes and ends at the first match. A Search on the
 * caller's stack carries the criteria in and the handle out; that works because EnumWindows
 * returns only after its last callback.
 */
#include "DialogFinder.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace velmoria {
namespace {

struct Search {
    const DialogSearch& wanted;
    HWND found = nullptr;
};

// The class of dialogs and message boxes.
constexpr std::wstring_view kDialogClass = L"#32770";

bool IsDialog(HWND window) { return WindowClass(window) == kDialogClass; }

bool Takes(const DialogSearch& wanted, HWND window) {
    if (!::IsWindowVisible(window) || !IsDialog(window)) return false;
    // An empty owner skips this test, while an owner of nullptr takes only unowned windows, for
    // which GW_OWNER gives null.
    if (wanted.owner && ::GetWindow(window, GW_OWNER) != *wanted.owner) return false;
    if (!wanted.processId) return true;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    return processId == *wanted.processId;
}

// An EnumWindows callback, so a real function with the system's calling convention: on 32-bit
// Windows that is stdcall, which no lambda has.
BOOL CALLBACK StopAtTaken(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    if (!Takes(search.wanted, window)) return TRUE;
    search.found = window;
    return FALSE;
}

}  // namespace

HWND FindShownDialog(const DialogSearch& search) {
    Search running{search};
    ::EnumWindows(StopAtTaken, reinterpret_cast<LPARAM>(&running));
    return running.found;
}

std::vector<HWND> ChildWindows(HWND window) {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

std::wstring WindowClass(HWND window) {
    wchar_t className[64] = {};
    // A failed call returns 0, which gives an empty name and so no match with the dialog class.
    const int length = ::GetClassNameW(window, className, static_cast<int>(std::size(className)));
    return std::wstring(className, static_cast<std::size_t>(std::max(length, 0)));
}

std::wstring WindowText(HWND window) {
    // The extra character is room for the terminating null, which the resize below cuts off again.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

HWND WaitForShownDialog(ChildProcess& child, std::optional<HWND> owner, std::chrono::milliseconds limit,
                        std::chrono::milliseconds poll) {
    const DialogSearch search{.processId = child.Id(), .owner = owner};
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (const HWND found = FindShownDialog(search)) return found;
        // This wait is also the pause between two looks, and it gives up early once the child has
        // ended.
        if (child.Wait(poll)) return nullptr;
    }
    return nullptr;
}

}  // namespace velmoria
