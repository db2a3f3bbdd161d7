#pragma once

#ifndef _WIN32

#include <unistd.h>

#include <utility>

namespace velmoria {

// Owns one POSIX file descriptor and closes it: the file layer's files and folders, the processes'
// pipes. -1 is none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd < 0 ? -1 : fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Closes it now, so that a failing close can be reported: false when the system refused, with
    // its reason in errno. Empty afterwards either way.
    bool Close() {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

    // Gives the descriptor up to the caller, who closes it.
    int Release() { return std::exchange(fd_, -1); }

    // Closes the descriptor held so far and takes `fd` instead.
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd < 0 ? -1 : fd;
    }

private:
    int fd_ = -1;
};

}  // namespace velmoria

#endif
