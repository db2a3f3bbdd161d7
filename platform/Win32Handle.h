#pragma once

#ifdef _WIN32

#include <windows.h>

#include "OwnedHandle.h"

namespace velmoria {

// What a kernel object's handle is to its owner. Win32 calls say "no handle" with null or with
// INVALID_HANDLE_VALUE, depending on the call; both count as none.
struct KernelObjectKind {
    using Value = HANDLE;
    static constexpr HANDLE kNone = nullptr;
    static HANDLE Normal(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? kNone : handle; }
    static bool Close(HANDLE handle) { return ::CloseHandle(handle) != 0; }
};

// A folder's change notification, closed by its own call, which CloseHandle does not replace.
struct ChangeNotificationKind : KernelObjectKind {
    static bool Close(HANDLE handle) { return ::FindCloseChangeNotification(handle) != 0; }
};

// A kernel object: the file layer's files and folders, the processes' pipes, an event, a thread.
using Win32Handle = OwnedHandle<KernelObjectKind>;
// What FindFirstChangeNotificationW gives: a folder watch's.
using ChangeNotificationHandle = OwnedHandle<ChangeNotificationKind>;

}  // namespace velmoria

#endif
