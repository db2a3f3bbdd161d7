// The file layer on Windows: wide calls throughout, files opened with no sharing at all, and the
// new content swapped in with MoveFileExW, which replaces the file in one step on NTFS and Wine.
//
// What puts a move on disk: MOVEFILE_WRITE_THROUGH asks for it, but the disks' drivers of Windows 7's
// time ignore the write-through of a single request, while they obey a flush (FlushFileBuffers),
// which writes the file's data and what the file system keeps of it and then empties the disk's
// cache. So every moved file is flushed under its new name: on NTFS the name is in the file's own
// record, and on FAT the flush writes the entries of every folder above the file. A folder is
// flushed through a handle of its own as well, which NTFS and Wine honour and FAT passes to the disk.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "FileContent.h"
#include "FileError.h"
#include "FileSystem.h"
#include "WideText.h"
#include "Win32Handle.h"

namespace velmoria {
namespace {

FileErrorKind KindOf(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return FileErrorKind::AccessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return FileErrorKind::SharingViolation;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return FileErrorKind::DiskFull;
        case ERROR_HANDLE_EOF:
            return FileErrorKind::EndOfFile;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE:
            return FileErrorKind::HardIO;
        default:
            return FileErrorKind::Generic;
    }
}

[[noreturn]] void Throw(DWORD error, const std::wstring& path) {
    throw FileError(KindOf(error), Narrow(path), static_cast<long>(error));
}

[[noreturn]] void ThrowLastError(const std::wstring& path) { Throw(GetLastError(), path); }

// A path that the system accepts whatever its length: near MAX_PATH it takes the \\?\ form. A
// folder is made only if its path leaves room for a 12-character file name within MAX_PATH.
constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

std::wstring SystemPath(std::wstring path) {
    if (path.size() < kLongPathFrom || path.starts_with(L"\\\\?\\")) return path;
    if (path.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

// Whether `path` names a file on a disk rather than a pipe or a device. Windows keeps neither in
// a folder, but Wine shows a Unix pipe as a file whose attributes cannot be read. An open without
// access rights never waits and is never refused for sharing; when even that fails, the entry
// counts as a file, and the open that follows is refused instead.
bool IsDiskFile(const std::wstring& systemPath) {
    const Win32Handle handle(CreateFileW(systemPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return !handle || GetFileType(handle.get()) == FILE_TYPE_DISK;
}

// ReadFile and WriteFile move at most a DWORD's count of bytes a call; the content a restore keeps of a
// damaged note may be larger, 4 GiB or more, and goes in pieces of this size.
constexpr std::size_t kLargestChunk = std::size_t{1} << 30;

DWORD Chunk(std::size_t left) { return static_cast<DWORD>(std::min(left, kLargestChunk)); }

class Win32ReadableFile final : public ReadableFile {
public:
    Win32ReadableFile(HANDLE handle, std::wstring path) : handle_(handle), path_(std::move(path)) {}

    std::uint64_t Size() override {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle_.get(), &size)) ThrowLastError(path_);
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    std::size_t ReadFromStart(std::span<std::uint8_t> buffer) override {
        if (!SetFilePointerEx(handle_.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN)) ThrowLastError(path_);
        std::size_t done = 0;
        while (done < buffer.size()) {
            DWORD got = 0;
            if (!ReadFile(handle_.get(), buffer.data() + done, Chunk(buffer.size() - done), &got, nullptr)) {
                ThrowLastError(path_);
            }
            if (got == 0) break;
            done += got;
        }
        return done;
    }

private:
    Win32Handle handle_;
    std::wstring path_;
};

class Win32NewFile final : public NewFile {
public:
    Win32NewFile(HANDLE handle, std::wstring path) : handle_(handle), path_(std::move(path)) {}

    void Write(std::span<const std::uint8_t> bytes) override {
        while (!bytes.empty()) {
            const DWORD chunk = Chunk(bytes.size());
            DWORD put = 0;
            if (!WriteFile(handle_.get(), bytes.data(), chunk, &put, nullptr)) ThrowLastError(path_);
            if (put != chunk) throw FileError(FileErrorKind::DiskFull, Narrow(path_), ERROR_DISK_FULL);
            bytes = bytes.subspan(put);
        }
    }

    void Flush() override {
        if (!FlushFileBuffers(handle_.get())) ThrowLastError(path_);
    }

    // Closed now, so that a failing close is reported.
    void Close() override {
        if (!handle_.Close()) ThrowLastError(path_);
    }

private:
    Win32Handle handle_;
    std::wstring path_;
};

// Virus scanners and the search indexer open a file for a moment right after it was written, and
// the swap is refused meanwhile; it is tried again every so often for kHeldSwapPatience.
constexpr DWORD kHeldSwapWaitMs = 20;

bool HeldByAnother(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }

ULONGLONG PatienceEnd() { return GetTickCount64() + static_cast<ULONGLONG>(kHeldSwapPatience.count()); }

// What a look at the file finds once the swap was refused because another program held it: that
// program holds it still, or let go of it with the file as it was, or changed.
enum class Recheck { StillHeld, Unchanged, Changed };

// Takes the file exclusively for a moment, after another program held it, and compares it with what
// it held when the swap let go of it. A file that is gone has changed too.
Recheck CheckAfterHolder(const std::wstring& systemPath, const std::wstring& path,
                         const std::vector<std::uint8_t>& held) {
    const HANDLE handle =
        CreateFileW(systemPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return HeldByAnother(GetLastError()) ? Recheck::StillHeld : Recheck::Changed;
    Win32ReadableFile file(handle, path);
    return HoldsExactly(file, held) ? Recheck::Unchanged : Recheck::Changed;
}

// Moves `from` over `to` (`path` in reports). While another program holds `to`, the move waits and is
// tried again, but with `held` only once `to` is free and still holds it: the holder may be another
// program writing the file, and what it wrote must not be replaced. Returns false when `to` changed; throws
// the refusal once kHeldSwapPatience is spent.
bool MoveUnlessChanged(const std::wstring& from, const std::wstring& to, const std::wstring& path,
                       const std::optional<std::vector<std::uint8_t>>& held) {
    const ULONGLONG giveUpAt = PatienceEnd();
    while (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD refusal = GetLastError();
        if (!HeldByAnother(refusal)) Throw(refusal, path);
        Recheck check = Recheck::StillHeld;
        while (check == Recheck::StillHeld) {
            if (GetTickCount64() >= giveUpAt) Throw(refusal, path);
            Sleep(kHeldSwapWaitMs);
            check = held ? CheckAfterHolder(to, path, *held) : Recheck::Unchanged;
        }
        if (check == Recheck::Changed) return false;
    }
    return true;
}

// The new content of a file, written under its temporary name `temp` beside the file `path`. Made
// for an existing file, it swaps in over it while the file is what was read; made for a missing one,
// it takes the name while that is free.
class Win32Replacement final : public Replacement {
public:
    enum class Kind { OverExisting, InPlaceOfMissing };

    Win32Replacement(Kind kind, std::wstring path, std::wstring temp, HANDLE handle, std::unique_ptr<ReadableFile> held,
                     std::span<const std::uint8_t> expected)
        : kind_(kind),
          path_(std::move(path)),
          temp_(std::move(temp)),
          out_(std::make_unique<Win32NewFile>(handle, temp_)),
          held_(std::move(held)),
          expected_(expected.begin(), expected.end()) {}
    Win32Replacement(const Win32Replacement&) = delete;
    Win32Replacement& operator=(const Win32Replacement&) = delete;

    // What was never put in place goes, once it is closed: no other program may open it meanwhile.
    ~Win32Replacement() override {
        if (committed_) return;
        out_.reset();
        DeleteFileW(SystemPath(temp_).c_str());
    }

    void Write(std::span<const std::uint8_t> bytes) override { out_->Write(bytes); }
    void Flush() override { out_->Flush(); }
    void Close() override { out_->Close(); }

    bool Commit() override {
        committed_ = kind_ == Kind::InPlaceOfMissing ? MoveIfFree() : SwapIn();
        return committed_;
    }

private:
    // The last look through the hold: a Linux program under Wine writes past any share mode.
    // Windows cannot replace a file that is open, even by this process, so the hold ends right
    // after it, before the swap.
    bool SwapIn() {
        const bool changed = held_ && !HoldsExactly(*held_, expected_);
        std::optional<std::vector<std::uint8_t>> held;
        if (held_) held.emplace(expected_);
        held_.reset();
        if (changed) return false;
        return MoveUnlessChanged(SystemPath(temp_), SystemPath(path_), path_, held);
    }

    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken. The swap's flush, by
    // the file's name, puts the new name on disk.
    bool MoveIfFree() const {
        if (MoveFileExW(SystemPath(temp_).c_str(), SystemPath(path_).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
        Throw(error, path_);
    }

    Kind kind_;
    std::wstring path_;
    std::wstring temp_;
    std::unique_ptr<Win32NewFile> out_;
    std::unique_ptr<ReadableFile> held_;
    std::vector<std::uint8_t> expected_;
    bool committed_ = false;
};

enum class Entry { File, Folder };

// Opens a file or folder to flush it, sharing it with every other program; one that holds it
// exclusively is waited for as a swap waits.
HANDLE OpenToFlush(const std::wstring& path, Entry entry) {
    const std::wstring systemPath = SystemPath(path);
    const DWORD flags = entry == Entry::Folder ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL;
    const ULONGLONG giveUpAt = PatienceEnd();
    for (;;) {
        const HANDLE handle =
            CreateFileW(systemPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, flags, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        const DWORD error = GetLastError();
        if (!HeldByAnother(error) || GetTickCount64() >= giveUpAt) Throw(error, path);
        Sleep(kHeldSwapWaitMs);
    }
}

void Flush(const std::wstring& path, Entry entry) {
    Win32Handle handle(OpenToFlush(path, entry));
    if (!FlushFileBuffers(handle.get())) {
        const DWORD error = GetLastError();
        // A folder on a network share has no flush of its own; its files' flushes are all there is.
        const bool unflushableFolder =
            entry == Entry::Folder && (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED);
        if (!unflushableFolder) Throw(error, path);
    }
    if (!handle.Close()) ThrowLastError(path);
}

class Win32Folder final : public GameFolder {
public:
    explicit Win32Folder(std::wstring path) : path_(std::move(path)) {}

    std::string FullPath(std::string_view name) const override { return Narrow(Join(Widen(name))); }

    EntryInfo Inspect(std::string_view name) override {
        const std::wstring path = SystemPath(Join(Widen(name)));
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
            return {.exists = true, .special = !IsDiskFile(path)};
        }
        const DWORD attributes = data.dwFileAttributes;
        return {.exists = true,
                .directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                .special = (attributes & FILE_ATTRIBUTE_DEVICE) != 0,
                .readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0,
                .hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0,
                .system = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0};
    }

    std::unique_ptr<ReadableFile> OpenExclusive(std::string_view name) override {
        return OpenDiskFile(name, GENERIC_READ | GENERIC_WRITE, 0);
    }

    std::unique_ptr<ReadableFile> OpenToLook(std::string_view name) override {
        return OpenDiskFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    }

    std::unique_ptr<Replacement> Replace(std::string_view name, std::unique_ptr<ReadableFile> held,
                                         std::span<const std::uint8_t> expected) override {
        return MakeReplacement(Win32Replacement::Kind::OverExisting, name, std::move(held), expected);
    }

    std::unique_ptr<Replacement> Recreate(std::string_view name) override {
        return MakeReplacement(Win32Replacement::Kind::InPlaceOfMissing, name, nullptr, {});
    }

    void FlushSwap(std::string_view name) override {
        Flush(Join(Widen(name)), Entry::File);
        FlushNames();
    }

    std::unique_ptr<Folder> MakeSubfolder(std::string_view name) override {
        const std::wstring path = Join(Widen(name));
        const std::wstring systemPath = SystemPath(path);
        if (!CreateDirectoryW(systemPath.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            ThrowLastError(path);
        }
        const DWORD attributes = GetFileAttributesW(systemPath.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) ThrowLastError(path);
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            throw FileError(KindOf(ERROR_DIRECTORY), Narrow(path), ERROR_DIRECTORY);
        }
        return std::make_unique<Win32Folder>(path);
    }

    void RemoveEmptySubfolder(std::string_view name) noexcept override {
        RemoveDirectoryW(SystemPath(Join(Widen(name))).c_str());
    }

    std::unique_ptr<Folder> OpenSubfolder(std::string_view name) override {
        const std::wstring path = Join(Widen(name));
        const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return nullptr;
        return std::make_unique<Win32Folder>(path);
    }

    std::vector<std::string> ListFiles() override {
        const std::wstring pattern = SystemPath(Join(L"*"));
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_NOT_FOUND) return {};
            ThrowLastError(path_);
        }
        // Closed however the listing ends, a failing allocation included.
        const std::unique_ptr<void, decltype(&FindClose)> closer(search, &FindClose);
        std::vector<std::string> names;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
            std::string name = Narrow(found.cFileName);
            if (!Inspect(name).special) names.push_back(std::move(name));
        } while (FindNextFileW(search, &found));
        // The search ends on a failure too (a failing disk, a network share cut off): only its error
        // says it reached the end, and a listing that stopped part way must never pass for the whole.
        const DWORD ended = GetLastError();
        if (ended != ERROR_NO_MORE_FILES) Throw(ended, path_);
        return names;
    }

    std::unique_ptr<ReadableFile> OpenForReading(std::string_view name) override {
        return OpenDiskFile(name, GENERIC_READ, FILE_SHARE_READ);
    }

    std::unique_ptr<NewFile> CreateWritable(std::string_view name) override {
        const std::wstring path = Join(Widen(name));
        return std::make_unique<Win32NewFile>(CreateDiskFile(path), path);
    }

    bool RenameIfFree(std::string_view from, std::string_view to) override {
        const std::wstring target = Join(Widen(to));
        // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
        if (!MoveFileExW(SystemPath(Join(Widen(from))).c_str(), SystemPath(target).c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
            Throw(error, target);
        }
        Flush(target, Entry::File);
        return true;
    }

    void FlushNames() override { Flush(path_, Entry::Folder); }

    void FlushFile(std::string_view name) override { Flush(Join(Widen(name)), Entry::File); }

    void Remove(std::string_view name) noexcept override { DeleteFileW(SystemPath(Join(Widen(name))).c_str()); }

    // Nothing holds the folder open, so once it is gone another can have its file index (FAT makes
    // one from the place of the folder's entry). Held open, a folder the player removes would stay
    // in the way of a new one of its name on FAT until the handle went.
    std::optional<EntryIdentity> Identity() const override { return std::nullopt; }

private:
    // A file on a disk made for writing, cut to nothing when it is there, shared with no other
    // program; FileError when it cannot be, or it is no file on a disk.
    static HANDLE CreateDiskFile(const std::wstring& path) {
        Win32Handle handle(CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) ThrowLastError(path);
        if (GetFileType(handle.get()) != FILE_TYPE_DISK) Throw(ERROR_BAD_FILE_TYPE, path);
        return handle.Release();
    }

    std::unique_ptr<Replacement> MakeReplacement(Win32Replacement::Kind kind, std::string_view name,
                                                 std::unique_ptr<ReadableFile> held,
                                                 std::span<const std::uint8_t> expected) const {
        std::wstring temp = Join(Widen(TemporaryName(name)));
        const HANDLE handle = CreateDiskFile(temp);
        return std::make_unique<Win32Replacement>(kind, Join(Widen(name)), std::move(temp), handle, std::move(held),
                                                  expected);
    }

    // An existing file on a disk, opened as asked; nullptr when the system refuses or it is a device.
    std::unique_ptr<ReadableFile> OpenDiskFile(std::string_view name, DWORD access, DWORD sharing) const {
        const std::wstring path = Join(Widen(name));
        const HANDLE handle = CreateFileW(SystemPath(path).c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
        auto file = std::make_unique<Win32ReadableFile>(handle, path);
        if (GetFileType(handle) != FILE_TYPE_DISK) return nullptr;
        return file;
    }

    std::wstring Join(const std::wstring& name) const {
        std::wstring full = path_;
        if (!full.empty() && full.back() != L'\\' && full.back() != L'/') full += L'\\';
        return full + name;
    }

    std::wstring path_;
};

// The absolute form of a folder, with backslashes only, as the \\?\ form of long paths needs.
std::wstring FullFolderPath(std::wstring folder) {
    // "C:" alone names drive C's current folder; the program's folder is the drive's root.
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
    const DWORD length = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    if (length == 0) return folder;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(folder.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return folder;
    full.resize(written);
    return full;
}

// True when `path` is a folder this process may look inside: opened as a folder is opened to make it
// current, for the right to traverse it, so that a folder it may not enter is refused here and not
// at each of its files.
bool MayEnter(const std::wstring& path) {
    const Win32Handle folder(CreateFileW(path.c_str(), FILE_TRAVERSE | SYNCHRONIZE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(folder.get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

class Win32FileSystem final : public FileSystem {
public:
    std::unique_ptr<GameFolder> Enter(const std::string& path) override {
        std::wstring folder = FullFolderPath(Widen(path));
        if (!MayEnter(SystemPath(folder))) return nullptr;
        return std::make_unique<Win32Folder>(std::move(folder));
    }
};

}  // namespace

FileSystem& NativeFileSystem() {
    static Win32FileSystem fileSystem;
    return fileSystem;
}

}  // namespace velmoria
