#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "NoteMessages.h"
#include "UnitImage.h"

namespace velmoria {

// What an operation on the notes produced, or the message that says why it did not.
template <typename T>
class NoteResult {
public:
    NoteResult(T value) : state_(std::move(value)) {}                // NOLINT: a result is its value
    NoteResult(NoteMessage message) : state_(std::move(message)) {}  // NOLINT: or why there is none

    bool has_value() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    // By value from a result about to go, so that a loop over it holds no reference into it.
    T value() && { return std::get<T>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Why there is no value; only for a result that has none.
    const NoteMessage& message() const { return std::get<NoteMessage>(state_); }

private:
    std::variant<T, NoteMessage> state_;
};

// What an operation that produces nothing but its effect gives when it went through.
struct Done {
    friend bool operator==(const Done&, const Done&) = default;
};

// What a save that put its new content in place gives: the note holds that content from then on,
// and a retry would find it there. `unconfirmed` says, when the system failed to put the swap on
// disk, that it could not be confirmed to be there.
struct Saved {
    std::optional<NoteMessage> unconfirmed;
    friend bool operator==(const Saved&, const Saved&) = default;
};

// What an edit saved: the note's new content, and whether it could not be confirmed on disk.
struct Edited {
    UnitImage content{};
    std::optional<NoteMessage> unconfirmed;
    friend bool operator==(const Edited&, const Edited&) = default;
};

}  // namespace velmoria
