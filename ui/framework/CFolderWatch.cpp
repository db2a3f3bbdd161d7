#include "CFolderWatch.h"

namespace {

constexpr DWORD kChangesWatched = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                  FILE_NOTIFY_CHANGE_LAST_WRITE;

// How long a refused post waits before it is tried again.
constexpr DWORD kPostRetryMs = 50;

}  // namespace

bool CFolderWatch::Start(HWND target, const std::wstring& folder, bool subtree) {
    Stop();
    m_target = target;
    m_posted.store(false);
    m_change.Reset(::FindFirstChangeNotificationW(folder.c_str(), subtree, kChangesWatched));
    if (!m_change) return false;
    m_stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    m_watching.store(true);
    if (m_stop) m_thread.Reset(::CreateThread(nullptr, 0, Run, this, 0, nullptr));
    if (m_thread) return true;
    Stop();
    return false;
}

void CFolderWatch::Stop() {
    if (m_thread) {
        ::SetEvent(m_stop.get());
        ::WaitForSingleObject(m_thread.get(), INFINITE);
        m_thread.Reset();
    }
    m_watching.store(false);
    m_stop.Reset();
    m_change.Reset();
}

DWORD WINAPI CFolderWatch::Run(LPVOID watch) {
    static_cast<CFolderWatch*>(watch)->Watch();
    return 0;
}

void CFolderWatch::Watch() {
    const HANDLE waits[] = {m_stop.get(), m_change.get()};
    for (;;) {
        const DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) return;
        // Armed again before the window is told, so that a change made while it looks is not missed:
        // it posts again once the window has taken this message.
        const bool armed = woke == WAIT_OBJECT_0 + 1 && ::FindNextChangeNotification(m_change.get());
        // A watch that can go on no longer says so before its last post: whatever changed meanwhile
        // is then the window's to find, as is that nothing tells it of changes any more.
        if (!armed) m_watching.store(false);
        if (!Post() || !armed) return;
    }
}

bool CFolderWatch::Post() {
    if (m_posted.exchange(true)) return true;
    while (!::PostMessageW(m_target, kFolderChangedMessage, 0, 0)) {
        if (::WaitForSingleObject(m_stop.get(), kPostRetryMs) != WAIT_TIMEOUT) return false;
    }
    return true;
}
