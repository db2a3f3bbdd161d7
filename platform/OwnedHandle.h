#pragma once

#include <utility>

namespace velmoria {

// Owns one of the system's handles and closes it, as `Kind` says what it is: its `Value` type, the
// value `kNone` that holds nothing, `Normal`, which turns any other value a call gives for nothing
// into `kNone`, and `Close`, true when the system let go of it. The one owner of the POSIX layer's
// file descriptors and of Windows's handles (FileDescriptor.h, Win32Handle.h).
template <class Kind>
class OwnedHandle {
public:
    using Value = typename Kind::Value;

    OwnedHandle() = default;
    explicit OwnedHandle(Value value) : value_(Kind::Normal(value)) {}
    ~OwnedHandle() { Reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : value_(std::exchange(other.value_, Kind::kNone)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.value_, Kind::kNone));
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    Value get() const { return value_; }
    explicit operator bool() const { return value_ != Kind::kNone; }

    // Closes it now, so that a failing close can be reported: false when the system refused, with
    // its reason where the system keeps one (errno, GetLastError()). Empty afterwards either way.
    bool Close() {
        const Value value = std::exchange(value_, Kind::kNone);
        return value == Kind::kNone || Kind::Close(value);
    }

    // Gives the handle up to the caller, who closes it.
    Value Release() { return std::exchange(value_, Kind::kNone); }

    // Closes the handle held so far and takes `value` instead.
    void Reset(Value value = Kind::kNone) {
        if (value_ != Kind::kNone) Kind::Close(value_);
        value_ = Kind::Normal(value);
    }

private:
    Value value_ = Kind::kNone;
};

}  // namespace velmoria
