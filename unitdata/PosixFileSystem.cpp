// The file layer on Linux and macOS: names are looked up relative to the folder's descriptor, the
// transfer is guarded by an exclusive flock, and the new content is swapped in with renameat.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileError.h"
#include "FileSystem.h"

namespace velmoria {
namespace {

// Sorts errno into the kinds a caller can act on: a read-only file system counts as denied access,
// an exceeded quota as a full disk. Any other number becomes Generic, and ThrowLastError still
// passes the number itself along.
FileErrorKind KindOf(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return FileErrorKind::AccessDenied;
        case EWOULDBLOCK:
            return FileErrorKind::SharingViolation;
        case ENOSPC:
        case EDQUOT:
            return FileErrorKind::DiskFull;
        case EIO:
            return FileErrorKind::HardIO;
        default:
            return FileErrorKind::Generic;
    }
}

[[noreturn]] void ThrowLastError(const std::string& path) {
    // errno is copied first, as building the exception allocates and could overwrite it.
    const int error = errno;
    throw FileError(KindOf(error), path, error);
}

// Sole owner of a descriptor: copying is forbidden because two owners would close the same number
// twice. A negative value means there is nothing to close.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, so that a failing close can be reported.
    void Close(const std::string& path) {
        const int fd = fd_;
        // Cleared before the close, so that when a failure throws, the destructor does not close
        // the number again; the system may have given it to another file by then.
        fd_ = -1;
        if (::close(fd) != 0) ThrowLastError(path);
    }

private:
    int fd_;
};

class PosixHeldFile final : public HeldFile {
public:
    PosixHeldFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    std::uint64_t Size() override {
        struct stat st {};
        if (::fstat(fd_.get(), &st) != 0) ThrowLastError(path_);
        return static_cast<std::uint64_t>(st.st_size);
    }

    std::size_t ReadFromStart(std::span<std::uint8_t> buffer) override {
        std::size_t done = 0;
        // pread may give less than asked, so the loop carries on from what it has: with 14000
        // bytes wanted and 8192 read, the next call asks for 5808 at offset 8192. The descriptor's
        // own position plays no part, so a second call starts at offset 0 again.
        while (done < buffer.size()) {
            const ssize_t got = ::pread(fd_.get(), buffer.data() + done, buffer.size() - done,
                                        static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) ThrowLastError(path_);
            // The file ended early; the short count goes back to the caller, who must compare it
            // with the size wanted.
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

private:
    Descriptor fd_;
    std::string path_;
};

class PosixReplacementFile final : public ReplacementFile {
public:
    PosixReplacementFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    void Write(std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) ThrowLastError(path_);
            // A write of 0 bytes sets no errno and would keep the loop turning for ever, so it is
            // reported as a full disk.
            if (put == 0) throw FileError(FileErrorKind::DiskFull, path_, ENOSPC);
            done += static_cast<std::size_t>(put);
        }
    }

    void Flush() override {
        if (::fsync(fd_.get()) != 0) ThrowLastError(path_);
    }

    // Some file systems, network ones above all, report a failed write only at the close, so this
    // must succeed before the swap.
    void Close() override { fd_.Close(path_); }

private:
    Descriptor fd_;
    std::string path_;
};

class PosixFolder final : public Folder {
public:
    PosixFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    std::string FullPath(std::string_view name) const override {
        std::string full = path_;
        if (full.empty() || full.back() != '/') full += '/';
        return full.append(name);
    }

    EntryInfo Inspect(std::string_view name) override {
        struct stat st {};
        if (::fstatat(fd_.get(), std::string(name).c_str(), &st, 0) != 0) {
            // Only these two errors show that nothing is there. After any other, such as EACCES on
            // the folder, the entry counts as existing, with its other fields left false.
            return {.exists = errno != ENOENT && errno != ENOTDIR};
        }
        // With no attribute bits on this platform, a file that nobody may write counts as
        // read-only; root ignores permissions, so checking the bits keeps the rule for root too.
        return {.exists = true,
                .directory = S_ISDIR(st.st_mode),
                .readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0};
    }

    std::unique_ptr<HeldFile> OpenExclusive(std::string_view name) override {
        const int fd = ::openat(fd_.get(), std::string(name).c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return nullptr;
        // Owned from here on, so each refusal below closes the descriptor by dropping `file`;
        // closing it also releases the flock.
        auto file = std::make_unique<PosixHeldFile>(fd, FullPath(name));
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
        // LOCK_NB refuses at once instead of waiting while another program holds the lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return nullptr;
        return file;
    }

    std::unique_ptr<ReplacementFile> CreateReplacement(std::string_view name) override {
        struct stat original {};
        if (::fstatat(fd_.get(), std::string(name).c_str(), &original, 0) != 0) ThrowLastError(FullPath(name));
        const std::string temp = ReplacementName(name);
        // O_TRUNC empties a file left by a swap that was cut short, O_NOFOLLOW refuses a symbolic
        // link under the temporary name, and 0600 keeps a newly made file private until it gets
        // the original's permissions.
        const int fd = ::openat(fd_.get(), temp.c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
        if (fd < 0) ThrowLastError(FullPath(temp));
        auto file = std::make_unique<PosixReplacementFile>(fd, FullPath(temp));
        // The swapped-in file keeps the permissions the unit file had.
        if (::fchmod(fd, original.st_mode & 07777) != 0) ThrowLastError(FullPath(temp));
        return file;
    }

    // Call it after the replacement is written, flushed and closed: the rename swaps names in one
    // step but does not flush the file's data. If flushing the folder fails, this throws with the
    // new content already under `name`.
    void CommitReplacement(std::string_view name, std::unique_ptr<HeldFile> target) override {
        const std::string full = FullPath(name);
        if (::renameat(fd_.get(), ReplacementName(name).c_str(), fd_.get(), std::string(name).c_str()) != 0) {
            ThrowLastError(full);
        }
        // The rename itself is durable only once the folder is flushed. The lock on the old file
        // is released last, after the new content is in place.
        if (::fsync(fd_.get()) != 0) ThrowLastError(full);
        target.reset();
    }

    // Ignores every failure, a temporary file that is not there included, so it can run while
    // another error is being handled.
    void DiscardReplacement(std::string_view name) noexcept override {
        ::unlinkat(fd_.get(), ReplacementName(name).c_str(), 0);
    }

private:
    Descriptor fd_;
    std::string path_;
};

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<Folder> Enter(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        auto folder = std::make_unique<PosixFolder>(fd, path);
        // Changes the current folder of the whole process, through the descriptor so that both are
        // the same folder even if the path is renamed meanwhile. A folder that may be listed but
        // not searched is refused here.
        if (::fchdir(fd) != 0) return nullptr;
        return folder;
    }
};

}  // namespace

FileSystem& NativeFileSystem() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

}  // namespace velmoria
