#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "Win32Handle.h"

// The message a folder watch posts; a dialog's dispatcher takes it (CDialog::FollowFolder).
inline constexpr UINT kFolderChangedMessage = WM_APP + 1;

// Tells a window that something in a folder changed (a file written, grown, cut, made, removed or
// renamed) by posting it kFolderChangedMessage. A thread waits on the system's change notification
// and a stop event, so that nothing runs while nothing changes. One message is posted until the
// window takes it (Acknowledge), however many changes come meanwhile: a burst of writes costs the
// window one look, not one each. A post the system refuses (the window's queue full) is tried again
// until it goes through. Should the system stop watching (the folder gone, a network share cut
// off), the watch posts once more and ends: the window, looking, finds it no longer Watching, and
// it may be Started again (a dialog's is, as the dialog is next activated).
class CFolderWatch {
public:
    CFolderWatch() = default;
    ~CFolderWatch() { Stop(); }
    CFolderWatch(const CFolderWatch&) = delete;
    CFolderWatch& operator=(const CFolderWatch&) = delete;

    // Watches `folder`, and the folders inside it when `subtree`, posting to `target` after each
    // change. False when the system cannot watch it (some network shares cannot).
    bool Start(HWND target, const std::wstring& folder, bool subtree);
    // Ends the thread and waits for it: no message is posted once this returns.
    void Stop();
    // The window took the message and is about to look: a change from now on posts another.
    void Acknowledge() { m_posted.store(false); }
    // Whether changes are still being watched: false before Start, after Stop, and once the system
    // stopped watching.
    bool Watching() const { return m_watching.load(); }

private:
    static DWORD WINAPI Run(LPVOID watch);
    void Watch();
    // Posts the message unless one is waiting; false when the watch was stopped before it went.
    bool Post();

    HWND m_target = nullptr;
    velmoria::ChangeNotificationHandle m_change;
    velmoria::Win32Handle m_stop;  // an event, set to end the thread
    velmoria::Win32Handle m_thread;
    std::atomic<bool> m_posted{false};
    std::atomic<bool> m_watching{false};
};
