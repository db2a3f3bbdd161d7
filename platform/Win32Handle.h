#pragma once

#ifdef _WIN32

#include <windows.h>

#include <utility>

namespace velmoria {

// Owns one kernel handle and closes it: the file layer's files and folders, the processes' pipes. Win32 calls say "no
// handle" with null or with INVALID_HANDLE_VALUE, depending on the call; both count as empty here.
class Win32Handle {
public:
    Win32Handle() = default;
    explicit Win32Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Win32Handle() { Reset(); }
    Win32Handle(Win32Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Win32Handle& operator=(Win32Handle&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    Win32Handle(const Win32Handle&) = delete;
    Win32Handle& operator=(const Win32Handle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // Closes it now, so that a failing close can be reported: false when the system refused, with
    // its reason in GetLastError(). Empty afterwards either way.
    bool Close() {
        const HANDLE handle = std::exchange(handle_, nullptr);
        return handle == nullptr || ::CloseHandle(handle) != 0;
    }

    // Gives the handle up to the caller, who closes it.
    HANDLE Release() { return std::exchange(handle_, nullptr); }

    // Closes the handle held so far and takes `handle` instead.
    void Reset(HANDLE handle = nullptr) {
        if (handle_ != nullptr) ::CloseHandle(handle_);
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace velmoria

#endif
