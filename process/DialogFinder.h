#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace velmoria {

// The static that holds a message box's text, in every message box the system makes.
inline constexpr int kMessageBoxTextId = 0xFFFF;

// Which shown dialogs a search takes; a field left empty takes any.
struct DialogSearch {
    std::optional<DWORD> processId;  // the process that made the window
    std::optional<HWND> owner;       // the window that owns it; nullptr for a window nothing owns
};

// The first visible dialog or message box (a top-level window of the dialog class) that the
// search takes; nullptr when there is none.
HWND FindShownDialog(const DialogSearch& search);

// The windows directly inside `window`, such as a dialog's controls, in their order.
std::vector<HWND> ChildWindows(HWND window);

std::wstring WindowText(HWND window);
std::wstring WindowClass(HWND window);  // the name of its class

// Looks for such a window of the child's process every `poll` until one shows, the child ends or
// `limit` passes; nullptr unless one showed.
HWND WaitForShownDialog(ChildProcess& child, std::optional<HWND> owner, std::chrono::milliseconds limit,
                        std::chrono::milliseconds poll);

}  // namespace velmoria
