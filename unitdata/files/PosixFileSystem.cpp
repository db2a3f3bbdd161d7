// The file layer on Linux and macOS: names are looked up relative to the folder's descriptor, the
// transfer is guarded by an exclusive flock, and the new content is swapped in with renameat. A
// symbolic link is followed, so that the file it names is the one replaced.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2 on Linux
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <thread>

#include "FileContent.h"
#include "FileDescriptor.h"
#include "FileError.h"
#include "FileSystem.h"

namespace velmoria {
namespace {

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
    const int error = errno;
    throw FileError(KindOf(error), path, error);
}

// Durable on disk when it returns. Plain fsync on macOS stops at the drive's cache; F_FULLFSYNC
// goes through it, where the file system supports it.
void FlushDescriptor(int fd, const std::string& path) {
#ifdef F_FULLFSYNC
    if (::fcntl(fd, F_FULLFSYNC) == 0) return;
#endif
    if (::fsync(fd) != 0) ThrowLastError(path);
}

// Renames within one folder without ever replacing a file; false when `to` is taken. `path`
// names the new file in reports.
bool RenameNoReplace(int dirFd, const std::string& from, const std::string& to, const std::string& path) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) ThrowLastError(path);
#endif
    // Where the file system cannot rename that way, a link made under the new name fails when the
    // name is taken, and the temporary name goes after.
    if (::linkat(dirFd, from.c_str(), dirFd, to.c_str(), 0) != 0) {
        if (errno == EEXIST) return false;
        ThrowLastError(path);
    }
    ::unlinkat(dirFd, from.c_str(), 0);
    return true;
}

// Opens `name` as asked without waiting, as opening a pipe would until another program opened its
// other end; -1 when the system refuses. The descriptor blocks again for the transfer, or is closed
// and -1 given with the system's reason in errno, so that no read or write returns EAGAIN for want of it.
int OpenWithoutWaiting(int folderFd, const std::string& name, int flags, mode_t mode = 0) {
    FileDescriptor fd(::openat(folderFd, name.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    if (!fd) return -1;
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status == -1 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) == -1) {
        const int error = errno;
        fd.Reset();
        errno = error;
        return -1;
    }
    return fd.Release();
}

bool IsRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

EntryIdentity IdentityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A file opened for writing, or FileError naming `path` when it is no regular file.
int CreateRegularFile(int folderFd, const std::string& name, mode_t mode, const std::string& path) {
    const int fd = OpenWithoutWaiting(folderFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, mode);
    if (fd < 0) ThrowLastError(path);
    if (IsRegularFile(fd)) return fd;
    ::close(fd);
    throw FileError(FileErrorKind::Generic, path, EINVAL);
}

class PosixReadableFile final : public ReadableFile {
public:
    PosixReadableFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    int fd() const { return fd_.get(); }

    std::uint64_t Size() override {
        struct stat st {};
        if (::fstat(fd_.get(), &st) != 0) ThrowLastError(path_);
        return static_cast<std::uint64_t>(st.st_size);
    }

    std::size_t ReadFromStart(std::span<std::uint8_t> buffer) override {
        std::size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t got =
                ::pread(fd_.get(), buffer.data() + done, buffer.size() - done, static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) ThrowLastError(path_);
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    std::optional<EntryIdentity> Identity() const override {
        struct stat st {};
        if (::fstat(fd_.get(), &st) != 0) return std::nullopt;
        return IdentityOf(st);
    }

private:
    FileDescriptor fd_;
    std::string path_;
};

class PosixNewFile final : public NewFile {
public:
    PosixNewFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    void Write(std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) ThrowLastError(path_);
            if (put == 0) throw FileError(FileErrorKind::DiskFull, path_, ENOSPC);
            done += static_cast<std::size_t>(put);
        }
    }

    void Flush() override { FlushDescriptor(fd_.get(), path_); }

    // Closed now, so that a failing close is reported.
    void Close() override {
        if (!fd_.Close()) ThrowLastError(path_);
    }

private:
    FileDescriptor fd_;
    std::string path_;
};

// Where a file really lives. A symbolic link is followed to its target, so that a swap replaces the
// file the link points to, writes the replacement in that file's folder, and the link stays a link.
class Place {
public:
    int folder() const { return owned_ ? owned_->get() : borrowed_; }
    const std::string& name() const { return name_; }
    std::string Path(std::string_view leaf) const { return folderPath_ + "/" + std::string(leaf); }

    static Place Of(int folderFd, const std::string& folderPath, std::string_view name) {
        Place place;
        place.borrowed_ = folderFd;
        place.folderPath_ = folderPath;
        place.name_ = name;
        for (int hops = 0; hops < kMaxLinks && place.IsLink(); ++hops) place.Follow();
        return place;
    }

private:
    static constexpr int kMaxLinks = 40;

    bool IsLink() const {
        struct stat st {};
        return ::fstatat(folder(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    }

    void Follow() {
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(folder(), name_.c_str(), target.data(), target.size());
        if (length < 0) ThrowLastError(Path(name_));
        target.resize(static_cast<std::size_t>(length));
        const std::size_t slash = target.rfind('/');
        if (slash == std::string::npos) {
            name_ = target;
            return;
        }
        const std::string folderPart = slash == 0 ? "/" : target.substr(0, slash);
        const int fd = ::openat(folder(), folderPart.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) ThrowLastError(folderPart);
        owned_ = std::make_shared<FileDescriptor>(fd);
        folderPath_ = folderPart.starts_with('/') ? folderPart : folderPath_ + "/" + folderPart;
        name_ = target.substr(slash + 1);
    }

    std::shared_ptr<FileDescriptor> owned_;
    int borrowed_ = -1;
    std::string folderPath_;
    std::string name_;
};

// The new content of a file, beside it in the folder the file really lives in. Made for an existing
// file, it swaps in over it while the file is what was read; made for a missing one, it takes the
// name while that is free, holding its own temporary file locked until then (Recreate says why).
class PosixReplacement final : public Replacement {
public:
    enum class Kind { OverExisting, InPlaceOfMissing };

    PosixReplacement(Kind kind, Place place, int fd, std::unique_ptr<ReadableFile> held,
                     std::span<const std::uint8_t> expected, FileDescriptor tempHold = {})
        : kind_(kind),
          place_(std::move(place)),
          temp_(TemporaryName(place_.name())),
          out_(fd, place_.Path(temp_)),
          held_(std::move(held)),
          expected_(expected.begin(), expected.end()),
          tempHold_(std::move(tempHold)) {}
    PosixReplacement(const PosixReplacement&) = delete;
    PosixReplacement& operator=(const PosixReplacement&) = delete;

    // What was never put in place goes; the temporary file is this replacement's own, made or taken
    // under its lock.
    ~PosixReplacement() override {
        if (!committed_) ::unlinkat(place_.folder(), temp_.c_str(), 0);
    }

    void Write(std::span<const std::uint8_t> bytes) override { out_.Write(bytes); }
    void Flush() override { out_.Flush(); }
    void Close() override { out_.Close(); }

    bool Commit() override {
        if (kind_ == Kind::InPlaceOfMissing) {
            committed_ = RenameNoReplace(place_.folder(), temp_, place_.name(), place_.Path(place_.name()));
            return committed_;
        }
        if (held_ && !StillHeld()) return false;
        if (::renameat(place_.folder(), temp_.c_str(), place_.folder(), place_.name().c_str()) != 0) {
            ThrowLastError(place_.Path(place_.name()));
        }
        committed_ = true;
        // The lock on the old file is released last, after the new content is in place.
        held_.reset();
        return true;
    }

private:
    // The last look, right before the swap: the name still names the file held (another program may
    // have put a new file in its place), and that file still holds what was read (or written into it
    // meanwhile), read through the hold.
    bool StillHeld() const {
        struct stat named {};
        if (::fstatat(place_.folder(), place_.name().c_str(), &named, 0) != 0) {
            if (errno == ENOENT) return false;
            ThrowLastError(place_.Path(place_.name()));
        }
        const std::optional<EntryIdentity> held = held_->Identity();
        if (held && *held != IdentityOf(named)) return false;
        return HoldsExactly(*held_, expected_);
    }

    Kind kind_;
    Place place_;
    std::string temp_;
    PosixNewFile out_;
    std::unique_ptr<ReadableFile> held_;
    std::vector<std::uint8_t> expected_;
    FileDescriptor tempHold_;  // the lock on a missing file's new content, until it is named
    bool committed_ = false;
};

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Whether a listed entry is a regular file, or a link to one. Most file systems give the type in
// the listing itself; the others, and links, are asked.
bool IsRegularFile(int folderFd, const dirent& entry) {
    if (entry.d_type == DT_REG) return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
    struct stat st {};
    return ::fstatat(folderFd, entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

class PosixFolder final : public GameFolder {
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
            return {.exists = errno != ENOENT && errno != ENOTDIR};
        }
        // With no attribute bits on this platform, a file that nobody may write counts as
        // read-only; root ignores permissions, so checking the bits keeps the rule for root too.
        return {.exists = true,
                .directory = S_ISDIR(st.st_mode),
                .special = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode),
                .readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0};
    }

    std::unique_ptr<ReadableFile> OpenExclusive(std::string_view name) override {
        std::unique_ptr<PosixReadableFile> file = OpenRegularFile(name, O_RDWR);
        if (!file || ::flock(file->fd(), LOCK_EX | LOCK_NB) != 0) return nullptr;
        return file;
    }

    // No lock: a writer's flock never waits for this reader.
    std::unique_ptr<ReadableFile> OpenToLook(std::string_view name) override { return OpenRegularFile(name, O_RDONLY); }

    std::unique_ptr<Replacement> Replace(std::string_view name, std::unique_ptr<ReadableFile> held,
                                         std::span<const std::uint8_t> expected) override {
        Place place = Place::Of(fd_.get(), path_, name);
        const std::string temp = TemporaryName(place.name());
        struct stat original {};
        if (::fstatat(place.folder(), place.name().c_str(), &original, 0) != 0) {
            if (errno != ENOENT) ThrowLastError(FullPath(name));
            // Gone since it was read: the swap will find it so, and put nothing in.
            const int fd = CreateTemporary(place, temp, 0666);
            return std::make_unique<PosixReplacement>(PosixReplacement::Kind::OverExisting, std::move(place), fd,
                                                      std::move(held), expected);
        }
        const int fd = CreateTemporary(place, temp, 0600);
        auto replacement = std::make_unique<PosixReplacement>(PosixReplacement::Kind::OverExisting, place, fd,
                                                              std::move(held), expected);
        // The swapped-in file keeps the owner, group and permissions the file it replaces had. Only a
        // privileged user may give a file away; for anyone else it stays theirs. The owner is set
        // first, as a change of owner clears the set-id bits.
        if (::fchown(fd, original.st_uid, original.st_gid) != 0 && errno != EPERM) ThrowLastError(place.Path(temp));
        if (::fchmod(fd, original.st_mode & 07777) != 0) ThrowLastError(place.Path(temp));
        return replacement;
    }

    // No lock on the file itself serialises two restores of a missing file, so the temporary file
    // is locked from its making until it is named or dropped: another restore waits for that, and
    // neither can write into or name the other's half-written file. One left by a killed process,
    // locked by nobody, goes first, as it keeps the permissions it was made with.
    std::unique_ptr<Replacement> Recreate(std::string_view name) override {
        Place place = Place::Of(fd_.get(), path_, name);
        const std::string temp = TemporaryName(place.name());
        const std::string path = place.Path(temp);
        const auto giveUpAt = std::chrono::steady_clock::now() + kHeldSwapPatience;
        for (;;) {
            if (std::chrono::steady_clock::now() >= giveUpAt) {
                throw FileError(FileErrorKind::SharingViolation, path, EWOULDBLOCK);
            }
            const int existing = OpenWithoutWaiting(place.folder(), temp, O_RDONLY | O_NOFOLLOW);
            if (existing >= 0) {
                const FileDescriptor left(existing);
                if (!IsRegularFile(existing)) throw FileError(FileErrorKind::Generic, path, EINVAL);
                if (!LockWithin(existing, giveUpAt))
                    throw FileError(FileErrorKind::SharingViolation, path, EWOULDBLOCK);
                // Once its maker let go, it is either named already or left behind.
                if (SameFile(existing, place.folder(), temp)) ::unlinkat(place.folder(), temp.c_str(), 0);
                continue;
            }
            if (errno != ENOENT) ThrowLastError(path);
            FileDescriptor fd(OpenWithoutWaiting(place.folder(), temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
            if (!fd && errno == EEXIST) continue;  // another restore made it first
            if (!fd) ThrowLastError(path);
            if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // and another took it before this one
            FileDescriptor hold(::dup(fd.get()));
            if (!hold) ThrowLastError(path);
            return std::make_unique<PosixReplacement>(PosixReplacement::Kind::InPlaceOfMissing, std::move(place),
                                                      fd.Release(), nullptr, std::span<const std::uint8_t>{},
                                                      std::move(hold));
        }
    }

    // The rename is durable once the folder the file really lives in is flushed.
    void FlushSwap(std::string_view name) override {
        const Place place = Place::Of(fd_.get(), path_, name);
        FlushDescriptor(place.folder(), place.Path(place.name()));
    }

    std::unique_ptr<Folder> MakeSubfolder(std::string_view name) override {
        if (std::unique_ptr<Folder> existing = OpenSubfolder(name)) return existing;
        const std::string bare(name);
        if (::mkdirat(fd_.get(), bare.c_str(), 0777) != 0 && errno != EEXIST) ThrowLastError(FullPath(name));
        const int fd = ::openat(fd_.get(), bare.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) ThrowLastError(FullPath(name));
        return std::make_unique<PosixFolder>(fd, FullPath(name));
    }

    void RemoveEmptySubfolder(std::string_view name) noexcept override {
        ::unlinkat(fd_.get(), std::string(name).c_str(), AT_REMOVEDIR);
    }

    std::unique_ptr<Folder> OpenSubfolder(std::string_view name) override {
        const int fd = ::openat(fd_.get(), std::string(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        return std::make_unique<PosixFolder>(fd, FullPath(name));
    }

    std::vector<std::string> ListFiles() override {
        // The listing reads through a descriptor of its own, as reading moves its position.
        const int fd = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) ThrowLastError(path_);
        // Closed however the listing ends, a failing allocation included.
        const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
        if (!dir) {
            ::close(fd);
            ThrowLastError(path_);
        }
        std::vector<std::string> names;
        while (const dirent* entry = NextEntry(dir.get())) {
            if (IsRegularFile(::dirfd(dir.get()), *entry)) names.emplace_back(entry->d_name);
        }
        return names;
    }

    std::unique_ptr<ReadableFile> OpenForReading(std::string_view name) override {
        return OpenRegularFile(name, O_RDONLY);
    }

    std::unique_ptr<NewFile> CreateWritable(std::string_view name) override {
        const int fd = CreateRegularFile(fd_.get(), std::string(name), 0666, FullPath(name));
        return std::make_unique<PosixNewFile>(fd, FullPath(name));
    }

    bool RenameIfFree(std::string_view from, std::string_view to) override {
        return RenameNoReplace(fd_.get(), std::string(from), std::string(to), FullPath(to));
    }

    void FlushNames() override { FlushDescriptor(fd_.get(), path_); }

    // A descriptor opened for reading flushes the file's data too; the name is the folder's.
    void FlushFile(std::string_view name) override {
        FileDescriptor file(OpenWithoutWaiting(fd_.get(), std::string(name), O_RDONLY | O_NOFOLLOW));
        if (!file) ThrowLastError(FullPath(name));
        FlushDescriptor(file.get(), FullPath(name));
        if (!file.Close()) ThrowLastError(FullPath(name));
    }

    void Remove(std::string_view name) noexcept override { ::unlinkat(fd_.get(), std::string(name).c_str(), 0); }

    // The descriptor keeps the folder's inode alive, removed or not, so no new folder gets its number.
    std::optional<EntryIdentity> Identity() const override {
        struct stat st {};
        if (::fstat(fd_.get(), &st) != 0) return std::nullopt;
        return IdentityOf(st);
    }

private:
    // The temporary file of a replacement, made or cut to nothing. Whatever stands under its name
    // and is no file that can be written (a pipe, say) goes as the creation fails, so that it is in
    // the way of no later replacement.
    static int CreateTemporary(const Place& place, const std::string& temp, mode_t mode) {
        try {
            return CreateRegularFile(place.folder(), temp, mode, place.Path(temp));
        } catch (const FileError&) {
            ::unlinkat(place.folder(), temp.c_str(), 0);
            throw;
        }
    }

    static bool LockWithin(int fd, std::chrono::steady_clock::time_point giveUpAt) {
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUpAt) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    static bool SameFile(int fd, int folderFd, const std::string& name) {
        struct stat open {};
        struct stat named {};
        return ::fstat(fd, &open) == 0 && ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
               open.st_dev == named.st_dev && open.st_ino == named.st_ino;
    }

    // The folder's next entry; nullptr at its end. readdir gives nullptr when it fails too (a failing
    // disk, a network share cut off), and only errno tells the two apart: a listing that stopped part
    // way must never pass for the whole folder.
    const dirent* NextEntry(DIR* dir) const {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry && errno != 0) ThrowLastError(path_);
        return entry;
    }

    // An existing regular file, opened as asked; nullptr when the system refuses or it is no file.
    std::unique_ptr<PosixReadableFile> OpenRegularFile(std::string_view name, int access) {
        const int fd = OpenWithoutWaiting(fd_.get(), std::string(name), access);
        if (fd < 0) return nullptr;
        auto file = std::make_unique<PosixReadableFile>(fd, FullPath(name));
        if (!IsRegularFile(fd)) return nullptr;
        return file;
    }

    FileDescriptor fd_;
    std::string path_;
};

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<GameFolder> Enter(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        auto folder = std::make_unique<PosixFolder>(fd, path);
        // Looking up "." inside it needs the right to search it, as every name inside it does: a
        // folder that may be listed but not entered is refused here, not at each of its files.
        struct stat st {};
        if (::fstatat(fd, ".", &st, 0) != 0) return nullptr;
        return folder;
    }
};

}  // namespace

FileSystem& NativeFileSystem() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

}  // namespace velmoria
