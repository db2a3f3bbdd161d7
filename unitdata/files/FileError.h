#pragma once

#include <stdexcept>
#include <string>

namespace velmoria {

enum class FileErrorKind {
    Generic,
    AccessDenied,
    SharingViolation,
    DiskFull,
    EndOfFile,
    HardIO,
};

// A failure of the file layer: of a file once it is open, or of a folder's call (listing it, making
// or flushing it). Carries the full path of the file or folder (UTF-8; empty when the failing step
// names none) so that whoever reports it can say which is affected; the system's own error number
// is in what() for a developer's eyes.
class FileError : public std::runtime_error {
public:
    FileError(FileErrorKind kind, std::string path, long osError);

    FileErrorKind kind() const noexcept { return kind_; }
    const std::string& path() const noexcept { return path_; }

private:
    FileErrorKind kind_;
    std::string path_;
};

}  // namespace velmoria
