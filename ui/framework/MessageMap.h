#pragma once

#include <windows.h>

#include <span>

// Tables that bind a dialog's control notifications to its member handlers. A dialog keeps one
// constant table per message and routes the message through it.

template <class Dialog>
struct CommandEntry {
    UINT id;
    UINT code;  // BN_CLICKED and the like
    void (Dialog::*handler)();
};

template <class Dialog>
struct NotifyEntry {
    UINT id;
    UINT code;  // NM_CLICK and the like
    void (Dialog::*handler)(NMHDR* header, LRESULT* result);
};

template <class Dialog>
struct SysCommandEntry {
    UINT command;  // an entry the dialog added to its system menu
    void (Dialog::*handler)();
};

template <class Dialog>
bool RouteCommand(Dialog& dialog, std::span<const CommandEntry<Dialog>> map, UINT id, UINT code) {
    for (const auto& entry : map) {
        if (entry.id != id || entry.code != code) continue;
        (dialog.*entry.handler)();
        return true;
    }
    return false;
}

template <class Dialog>
bool RouteNotify(Dialog& dialog, std::span<const NotifyEntry<Dialog>> map, NMHDR* header, LRESULT* result) {
    for (const auto& entry : map) {
        if (entry.id != header->idFrom || entry.code != header->code) continue;
        (dialog.*entry.handler)(header, result);
        return true;
    }
    return false;
}

// The system keeps the low four bits of a system command for itself.
template <class Dialog>
bool RouteSysCommand(Dialog& dialog, std::span<const SysCommandEntry<Dialog>> map, UINT command) {
    for (const auto& entry : map) {
        if (entry.command != (command & 0xFFF0)) continue;
        (dialog.*entry.handler)();
        return true;
    }
    return false;
}
