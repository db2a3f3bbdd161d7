#pragma once

#ifdef _WIN32

#include <windows.h>

#include <utility>

namespace velmoria {

// How a kernel object's handle is closed.
struct CloseKernelObject {
    static bool Close(HANDLE handle) { return ::CloseHandle(handle) != 0; }
};

// How a folder's change notification is closed: by its own call, which CloseHandle does not replace.
struct CloseChangeNotification {
    static bool Close(HANDLE handle) { return ::FindCloseChangeNotification(handle) != 0; }
};

// Owns one handle and closes it as `Closer` says. Win32 calls say "no handle" with null or with
// INVALID_HANDLE_VALUE, depending on the call; both count as empty here.
template <class Closer>
class BasicWin32Handle {
public:
    BasicWin32Handle() = default;
    explicit BasicWin32Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~BasicWin32Handle() { Reset(); }
    BasicWin32Handle(BasicWin32Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    BasicWin32Handle& operator=(BasicWin32Handle&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    BasicWin32Handle(const BasicWin32Handle&) = delete;
    BasicWin32Handle& operator=(const BasicWin32Handle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // Closes it now, so that a failing close can be reported: false when the system refused, with
    // its reason in GetLastError(). Empty afterwards either way.
    bool Close() {
        const HANDLE handle = std::exchange(handle_, nullptr);
        return handle == nullptr || Closer::Close(handle);
    }

    // Gives the handle up to the caller, who closes it.
    HANDLE Release() { return std::exchange(handle_, nullptr); }

    // Closes the handle held so far and takes `handle` instead.
    void Reset(HANDLE handle = nullptr) {
        if (handle_ != nullptr) Closer::Close(handle_);
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

private:
    HANDLE handle_ = nullptr;
};

// A kernel object: the file layer's files and folders, the processes' pipes, an event, a thread.
using Win32Handle = BasicWin32Handle<CloseKernelObject>;
// What FindFirstChangeNotificationW gives: a folder watch's.
using ChangeNotificationHandle = BasicWin32Handle<CloseChangeNotification>;

}  // namespace velmoria

#endif
