#pragma once

#include <functional>
#include <optional>

#include "FileError.h"

namespace velmoria::test {

// Cuts the system's own listing of a folder short, as a failing disk or a network share cut off
// does: the call that lists the folder (readdir on POSIX, FindNextFileW on Windows), as this
// program's file layer makes it. While an object lives, the first such call after a file was given
// (or the call that would end a listing that gave none) runs `fault`; when that throws FileError,
// the call fails with the system's own error for the error's kind, which the file layer must
// report instead of taking it for the end of the folder. One at a time, on one thread.
class ListingCutShort {
public:
    explicit ListingCutShort(std::function<void()> fault);
    ~ListingCutShort();
    ListingCutShort(const ListingCutShort&) = delete;
    ListingCutShort& operator=(const ListingCutShort&) = delete;

    // For the listing call's replacement, after the real call: the kind of error the call must fail
    // with instead of giving what it found (`ended`: it found the end), if it must.
    std::optional<FileErrorKind> Strikes(bool ended) {
        if (struck_ || (!fileGiven_ && !ended)) return std::nullopt;
        struck_ = true;
        try {
            fault_();
        } catch (const FileError& error) {
            return error.kind();
        }
        return std::nullopt;
    }
    // The call gave a file, not the folder's "." or "..".
    void FileGiven() { fileGiven_ = true; }

private:
    std::function<void()> fault_;
    bool fileGiven_ = false;
    bool struck_ = false;
};

}  // namespace velmoria::test
