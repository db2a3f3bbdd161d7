#include "NoteFile.h"

#include <optional>

#include "FileError.h"
#include "SaveBackups.h"
#include "WholeImage.h"

namespace velmoria {
namespace {

// Look: read only, sharing the file with every other program for as long as the read.
enum class Purpose { Load, Look, Save };

struct OpenNote {
    std::string name;
    std::unique_ptr<GameFolder> folder;
    std::unique_ptr<ReadableFile> file;
};

bool Refuses(const EntryInfo& entry, Purpose purpose) {
    if (entry.directory || entry.special || entry.readOnly) return true;
    // Windows will not recreate a hidden or system file with normal attributes; the save keeps
    // that rule on every platform so that such a file is never silently stripped of them.
    return purpose == Purpose::Save && (entry.hidden || entry.system);
}

std::unique_ptr<GameFolder> EnterFolder(FileSystem& fs, const std::string& directory, const MessageSink& sink) {
    std::unique_ptr<GameFolder> folder = fs.Enter(directory);
    if (!folder) sink(FolderUnavailableMessage(directory));
    return folder;
}

std::unique_ptr<ReadableFile> OpenFor(GameFolder& folder, const std::string& name, Purpose purpose) {
    return purpose == Purpose::Look ? folder.OpenSharedWithWriters(name) : folder.OpenExclusive(name);
}

// Opens the note's file, which `entry` says exists, as `purpose` needs; a refusal is reported.
std::optional<OpenNote> OpenExisting(std::unique_ptr<GameFolder> folder, std::string name, const EntryInfo& entry,
                                     Purpose purpose, const MessageSink& sink) {
    std::unique_ptr<ReadableFile> file = Refuses(entry, purpose) ? nullptr : OpenFor(*folder, name, purpose);
    if (!file) {
        sink(OpenRefusedMessage());
        return std::nullopt;
    }
    return OpenNote{std::move(name), std::move(folder), std::move(file)};
}

std::optional<OpenNote> OpenNoteFile(FileSystem& fs, const std::string& directory, NoteSlot slot, Purpose purpose,
                                     const MessageSink& sink) {
    std::unique_ptr<GameFolder> folder = EnterFolder(fs, directory, sink);
    if (!folder) return std::nullopt;
    std::string name = NoteFileName(slot);
    const EntryInfo entry = folder->Inspect(name);
    if (!entry.exists) {
        sink(MissingMessage(slot));
        return std::nullopt;
    }
    return OpenExisting(std::move(folder), std::move(name), entry, purpose, sink);
}

std::optional<UnitImage> ReadWhole(OpenNote& note) {
    return ReadWholeImage(*note.file, note.folder->FullPath(note.name));
}

// Lets go of the file, then tells why nothing was done: a message box can stay open for long, and
// the file must not stay locked meanwhile.
bool Refuse(std::optional<OpenNote>& note, const NoteMessage& message, const MessageSink& sink) {
    note.reset();
    sink(message);
    return false;
}

// Writes the new content beside the note's file and puts it on disk.
void WriteReplacement(GameFolder& folder, const std::string& name, const UnitImage& image) {
    std::unique_ptr<NewFile> out = folder.CreateReplacement(name);
    out->Write(image);
    out->Flush();
    out->Close();
}

// Writes the new content beside the file and swaps it in, while the file still holds `held`, what
// the save read from it. Until the swap the file holds its old content, so a failure up to there is
// a save that wrote nothing, and says so, as does a swap that finds another program wrote the file;
// a failure to put the swap on disk says that the file changed, and that its backup holds what it
// replaced.
bool Replace(std::optional<OpenNote>& note, NoteSlot slot, std::span<const std::uint8_t> held, const UnitImage& image,
             const MessageSink& sink) {
    try {
        WriteReplacement(*note->folder, note->name, image);
        if (!note->folder->CommitReplacement(note->name, std::move(note->file), held)) {
            note->folder->DiscardReplacement(note->name);
            return Refuse(note, ChangedOnDiskMessage(slot), sink);
        }
    } catch (const FileError& error) {
        note->folder->DiscardReplacement(note->name);
        return Refuse(note, SaveFailedMessage(slot, DescribeFileError(error)), sink);
    }
    try {
        note->folder->FlushSwap(note->name);
    } catch (const FileError& error) {
        return Refuse(note, SwapNotFlushedMessage(slot, DescribeFileError(error)), sink);
    }
    return true;
}

// Writes the new content beside the missing file and gives it the file's name, unless a file of
// that name appeared meanwhile.
bool CreateMissing(GameFolder& folder, NoteSlot slot, const UnitImage& image, const MessageSink& sink) {
    const std::string name = NoteFileName(slot);
    try {
        WriteReplacement(folder, name, image);
        if (!folder.RenameIfFree(TemporaryName(name), name)) {
            folder.DiscardReplacement(name);
            sink(ChangedOnDiskMessage(slot));
            return false;
        }
    } catch (const FileError& error) {
        folder.DiscardReplacement(name);
        sink(SaveFailedMessage(slot, DescribeFileError(error)));
        return false;
    }
    try {
        folder.FlushSwap(name);
    } catch (const FileError& error) {
        sink(CreatedNotFlushedMessage(slot, DescribeFileError(error)));
        return false;
    }
    return true;
}

// Keeps what the save replaces, swaps the new content in and prunes the note's backups.
bool Save(std::optional<OpenNote>& note, NoteSlot slot, const UnitImage& replaced, const UnitImage& image,
          const MessageSink& sink, const Clock& clock, const KnownBackups& known = {}) {
    SaveBackups backups(*note->folder, slot, &known);
    if (const auto refusal = backups.KeepBeforeSwap(replaced, image, clock)) {
        return Refuse(note, *refusal, sink);
    }
    if (!Replace(note, slot, replaced, image, sink)) return false;
    backups.PruneAfterSwap();
    return true;
}

// Reads the whole note into `image`: LoadSlot, or a look that shares the file.
bool Read(FileSystem& fs, const std::string& directory, NoteSlot slot, Purpose purpose, UnitImage& image,
          const MessageSink& sink) {
    std::optional<OpenNote> note = OpenNoteFile(fs, directory, slot, purpose, sink);
    if (!note) return false;
    const std::optional<UnitImage> content = ReadWhole(*note);
    if (!content) return Refuse(note, WrongSizeMessage(slot, note->file->Size()), sink);
    image = *content;
    return true;
}

}  // namespace

bool LoadSlot(const std::string& directory, NoteSlot slot, UnitImage& image, const MessageSink& sink, FileSystem& fs) {
    return Read(fs, directory, slot, Purpose::Load, image, sink);
}

bool ReadSlotShared(const std::string& directory, NoteSlot slot, UnitImage& image, const MessageSink& sink,
                    FileSystem& fs) {
    return Read(fs, directory, slot, Purpose::Look, image, sink);
}

std::optional<UnitImage> ReadSlotToFollow(const std::string& directory, NoteSlot slot, FileSystem& fs) {
    const MessageSink unheard = [](const NoteMessage&) {};
    UnitImage image{};
    try {
        if (ReadSlotShared(directory, slot, image, unheard, fs)) return image;
    } catch (const FileError&) {
        // A read that fails is what the next click reports.
    }
    return std::nullopt;
}

bool SaveSlot(const std::string& directory, NoteSlot slot, const UnitImage& image, const UnitImage& loaded,
              const MessageSink& sink, FileSystem& fs, const Clock& clock, const KnownBackups& known) {
    std::optional<OpenNote> note = OpenNoteFile(fs, directory, slot, Purpose::Save, sink);
    if (!note) return false;
    // A file of another length cannot hold what was loaded either.
    if (ReadWhole(*note) != loaded) return Refuse(note, ChangedOnDiskMessage(slot), sink);
    return Save(note, slot, loaded, image, sink, clock, known);
}

std::optional<Recreated> RecreateSlot(const std::string& directory, NoteSlot slot, const UnitImage& image,
                                      const MessageSink& sink, FileSystem& fs, const Clock& clock) {
    std::unique_ptr<GameFolder> folder = EnterFolder(fs, directory, sink);
    if (!folder) return std::nullopt;
    std::string name = NoteFileName(slot);
    const EntryInfo entry = folder->Inspect(name);
    if (!entry.exists) {
        if (!CreateMissing(*folder, slot, image, sink)) return std::nullopt;
        return Recreated{};
    }
    std::optional<OpenNote> note = OpenExisting(std::move(folder), std::move(name), entry, Purpose::Save, sink);
    if (!note) return std::nullopt;
    const std::vector<std::uint8_t> damaged = ReadWholeFile(*note->file, note->folder->FullPath(note->name));
    if (damaged.size() == kUnitFileSize) {
        Refuse(note, ChangedOnDiskMessage(slot), sink);
        return std::nullopt;
    }
    SaveBackups backups(*note->folder, slot);
    if (const auto refusal = backups.KeepDamagedBeforeSwap(damaged, clock)) {
        Refuse(note, *refusal, sink);
        return std::nullopt;
    }
    if (!Replace(note, slot, damaged, image, sink)) return std::nullopt;
    return Recreated{backups.keptAs()};
}

bool FlushSlot(const std::string& directory, NoteSlot slot, const MessageSink& sink, FileSystem& fs) {
    const std::unique_ptr<GameFolder> folder = EnterFolder(fs, directory, sink);
    if (!folder) return false;
    try {
        folder->FlushSwap(NoteFileName(slot));
    } catch (const FileError& error) {
        sink(SwapNotFlushedMessage(slot, DescribeFileError(error)));
        return false;
    }
    return true;
}

bool EditSlot(const std::string& directory, NoteSlot slot, const std::function<void(UnitImage&)>& edit,
              const MessageSink& sink, FileSystem& fs, const Clock& clock) {
    std::optional<OpenNote> note = OpenNoteFile(fs, directory, slot, Purpose::Save, sink);
    if (!note) return false;
    const std::optional<UnitImage> read = ReadWhole(*note);
    if (!read) return Refuse(note, WrongSizeMessage(slot, note->file->Size()), sink);
    UnitImage image = *read;
    edit(image);
    return Save(note, slot, *read, image, sink, clock);
}

}  // namespace velmoria
