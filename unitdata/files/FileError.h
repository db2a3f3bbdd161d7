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

// An I/O failure after a unit file was opened. Carries the file's full path (UTF-8; empty when the
// failing step names no file) so that whoever reports it can say which file is affected.
class FileError : public std::runtime_error {
public:
    FileError(FileErrorKind kind, std::string path, long osError);

    FileErrorKind kind() const noexcept { return kind_; }
    const std::string& path() const noexcept { return path_; }
    long osError() const noexcept { return osError_; }

private:
    FileErrorKind kind_;
    std::string path_;
    long osError_;
};

// The failure in words (UTF-8), after the file's full path when the failure names one.
std::string DescribeFileError(const FileError& error);

}  // namespace velmoria
