#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmoria {

// What a folder entry is, as far as reading a file and replacing it safely care.
struct EntryInfo {
    bool exists = false;
    bool directory = false;
    bool special = false;  // neither a file nor a folder: a pipe, a socket or a device
    bool readOnly = false;
    bool hidden = false;
    bool system = false;
};

// What tells one file or folder apart from every other on the system at the same moment: its
// device's number and its own there.
struct EntryIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    bool operator==(const EntryIdentity&) const = default;
};

// A file opened for reading, held alone or letting others read it too.
class ReadableFile {
public:
    virtual ~ReadableFile() = default;
    virtual std::uint64_t Size() = 0;
    // Reads from offset 0 until the buffer is full or the file ends; returns the count read.
    virtual std::size_t ReadFromStart(std::span<std::uint8_t> buffer) = 0;
    // The open file's identity, where the layer needs it to tell whether a name still names this
    // file (POSIX, where another program can rename a file over one that is held); nothing else.
    virtual std::optional<EntryIdentity> Identity() const { return std::nullopt; }
};

// A file being written under a temporary name, before it is given the name it is meant for: the
// new content of a file that is swapped in, or a new file.
class NewFile {
public:
    virtual ~NewFile() = default;
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;  // a short write is a full disk
    virtual void Flush() = 0;                                     // durable on disk when it returns
    virtual void Close() = 0;
};

// The new content of one file of a GameFolder, written beside it under TemporaryName(name), then put
// in the file's place in one step by Commit, at most once. It owns what it made and what it holds:
// dropped without a Commit that went through, it removes its temporary file and lets go of the file
// it replaces, so a failure anywhere leaves the file as it was and nothing beside it.
class Replacement : public NewFile {
public:
    // Puts the closed new content in the file's place; false, with nothing changed, when the file is
    // no longer what the replacement was made for (GameFolder::Replace and GameFolder::Recreate say
    // what that is). When it throws, the file still holds its old content.
    virtual bool Commit() = 0;
};

// A folder of plain files, named by their bare names: listed, read, written under a temporary name
// and renamed. A failing call throws FileError, unless it says it gives nullptr or false instead.
class Folder {
public:
    virtual ~Folder() = default;
    virtual std::string FullPath(std::string_view name) const = 0;  // for reports, UTF-8
    virtual EntryInfo Inspect(std::string_view name) = 0;
    // The bare names of the regular files in this folder (or links to them).
    virtual std::vector<std::string> ListFiles() = 0;
    // Opens an existing regular file for reading, letting others read it too; nullptr when the
    // system refuses or it is no regular file. No open waits, whatever the entry is.
    virtual std::unique_ptr<ReadableFile> OpenForReading(std::string_view name) = 0;
    // Creates `name` for writing, cutting a file already of that name to nothing. Throws
    // FileError when `name` is there but no regular file.
    virtual std::unique_ptr<NewFile> CreateWritable(std::string_view name) = 0;
    // Gives the closed file `from` the name `to`, unless `to` is taken: then returns false and
    // leaves both as they were. Where the system puts a moved file's entry on disk only through
    // the file itself (Windows: FAT keeps it in the folder above, NTFS in the file's own record),
    // the file is flushed under its new name here; on POSIX the folder's FlushNames does it.
    virtual bool RenameIfFree(std::string_view from, std::string_view to) = 0;
    // Makes the names in this folder (made, renamed, removed) durable on disk.
    virtual void FlushNames() = 0;
    // Makes the existing file `name` durable on disk, through a handle opened by that name: its data,
    // and on Windows what the file system keeps of it, FAT's folder entries above it included.
    virtual void FlushFile(std::string_view name) = 0;
    virtual void Remove(std::string_view name) noexcept = 0;
    // This folder's identity, which no other folder can take while this object lives, as it holds
    // the folder open; nothing where the object holds no such thing (a Windows folder is known by
    // its path alone) or the system does not say.
    virtual std::optional<EntryIdentity> Identity() const = 0;
};

// A folder of plain files in which a file is also swapped safely for its new content, and in which
// a folder is made. Its name says what the layer above keeps in it (the game's files, with their
// backups in a folder inside); the layer itself knows only files and folders.
class GameFolder : public Folder {
public:
    // Opens an existing regular file exclusively; nullptr when the system refuses or it is no
    // regular file. No open waits, whatever the entry is.
    virtual std::unique_ptr<ReadableFile> OpenExclusive(std::string_view name) = 0;
    // Opens an existing regular file for reading only, letting every other program read, write,
    // rename and delete it meanwhile, so that a reader that only looks never refuses a writer; the
    // caller holds it no longer than one read. nullptr as above.
    virtual std::unique_ptr<ReadableFile> OpenToLook(std::string_view name) = 0;
    // The new content of the existing file `name`, to go in its place as the end of a change that
    // read `expected` from it through `held`, its hold on the file, which the replacement keeps. On
    // POSIX the new content takes the owner and permissions the file has; on Windows, and where the
    // file has gone meanwhile, it is a new file's. No hold keeps every other program out (POSIX's
    // flock binds only those that take it, and under Wine a Linux program ignores share modes), so
    // Commit reads the file once more through the hold, right before the swap, and checks that
    // `name` still names the file held; when the file no longer holds `expected`, another program
    // wrote it since, and Commit swaps nothing in. POSIX keeps the hold until the new content is in
    // place; Windows cannot replace an open file and lets go of it for the swap, and where another
    // program then holds the file, the swap waits only while the file still holds `expected`. With
    // no `held` nothing is checked. Throws FileError when the new content cannot be started.
    virtual std::unique_ptr<Replacement> Replace(std::string_view name, std::unique_ptr<ReadableFile> held,
                                                 std::span<const std::uint8_t> expected) = 0;
    // The content of the missing file `name`, with the permissions of any new file. Commit gives it
    // the name only while no file has it, and is false when one appeared. On POSIX no lock on the
    // file itself serialises two of these, so the temporary file is held until it is named or
    // dropped, and another one of the same file waits up to kHeldSwapPatience for it.
    virtual std::unique_ptr<Replacement> Recreate(std::string_view name) = 0;
    // Makes the swap of `name`, or what a Commit named `name`, durable on disk.
    virtual void FlushSwap(std::string_view name) = 0;

    // The folder `name` inside this one, made first when missing; the new name is durable once
    // this folder's names are flushed. Throws FileError when it can be neither made nor opened.
    virtual std::unique_ptr<Folder> MakeSubfolder(std::string_view name) = 0;
    // Removes the folder `name` inside this one if it is empty; otherwise leaves it.
    virtual void RemoveEmptySubfolder(std::string_view name) noexcept = 0;
    // The folder `name` inside this one; nullptr when there is none.
    virtual std::unique_ptr<Folder> OpenSubfolder(std::string_view name) = 0;
};

// How long a swap that another program refuses by holding the file (a virus scanner, the search
// indexer, each for a moment) is tried again before the refusal is reported; only Windows lets a
// held file stop a swap. On POSIX, how long the new content of a missing file waits for another
// restore of the same file to end.
inline constexpr std::chrono::milliseconds kHeldSwapPatience{2000};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The folder at `path`, in which files are then named by their bare names; nullptr when it is
    // no folder or the system refuses to look inside it. The process's current folder stays as it is.
    virtual std::unique_ptr<GameFolder> Enter(const std::string& path) = 0;
};

// The platform's own file system: Win32 on Windows, POSIX elsewhere.
FileSystem& NativeFileSystem();

// Name of the file that is written before it is swapped in for `name`. A swap that was cut short
// leaves it behind; the next replacement of the same file reuses and removes it.
inline std::string TemporaryName(std::string_view name) { return std::string(name) + ".velmoria-new"; }

}  // namespace velmoria
