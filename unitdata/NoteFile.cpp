#include "NoteFile.h"

#include <optional>

#include "Backups.h"
#include "FileError.h"
#include "WholeImage.h"

namespace velmoria {
namespace {

enum class Purpose { Load, Save };

struct OpenNote {
    std::string name;
    std::unique_ptr<Folder> folder;
    std::unique_ptr<HeldFile> file;
};

bool Refuses(const EntryInfo& entry, Purpose purpose) {
    if (entry.directory || entry.special || entry.readOnly) return true;
    // Windows will not recreate a hidden or system file with normal attributes; the save keeps
    // that rule on every platform so that such a file is never silently stripped of them.
    return purpose == Purpose::Save && (entry.hidden || entry.system);
}

std::optional<OpenNote> OpenNoteFile(FileSystem& fs, const std::string& directory, NoteSlot slot, Purpose purpose,
                                     const MessageSink& sink) {
    std::unique_ptr<Folder> folder = fs.Enter(directory);
    if (!folder) {
        sink(FolderUnavailableMessage(directory));
        return std::nullopt;
    }
    std::string name = NoteFileName(slot);
    const EntryInfo entry = folder->Inspect(name);
    if (!entry.exists) {
        sink(MissingMessage(slot));
        return std::nullopt;
    }
    std::unique_ptr<HeldFile> file = Refuses(entry, purpose) ? nullptr : folder->OpenExclusive(name);
    if (!file) {
        sink(OpenRefusedMessage());
        return std::nullopt;
    }
    return OpenNote{std::move(name), std::move(folder), std::move(file)};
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

// Writes the new content beside the file and swaps it in. Until the swap the file holds its old
// content, so a failure up to there is a save that wrote nothing, and says so, as does a swap that
// finds another program wrote the file; a failure to put the swap on disk says that the file
// changed, and that its backup holds what it replaced.
bool Replace(std::optional<OpenNote>& note, NoteSlot slot, const UnitImage& image, const MessageSink& sink) {
    try {
        std::unique_ptr<ReplacementFile> out = note->folder->CreateReplacement(note->name);
        out->Write(image);
        out->Flush();
        out->Close();
        out.reset();
        if (!note->folder->CommitReplacement(note->name, std::move(note->file))) {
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

// Keeps what the save replaces, swaps the new content in and prunes the note's backups.
bool Save(std::optional<OpenNote>& note, NoteSlot slot, const UnitImage& replaced, const UnitImage& image,
          const MessageSink& sink, const Clock& clock) {
    SaveBackups backups(*note->folder, slot);
    if (const auto refusal = backups.KeepBeforeSwap(replaced, image, clock)) {
        return Refuse(note, *refusal, sink);
    }
    if (!Replace(note, slot, image, sink)) return false;
    backups.PruneAfterSwap();
    return true;
}

}  // namespace

bool LoadSlot(const std::string& directory, NoteSlot slot, UnitImage& image, const MessageSink& sink, FileSystem& fs) {
    std::optional<OpenNote> note = OpenNoteFile(fs, directory, slot, Purpose::Load, sink);
    if (!note) return false;
    const std::optional<UnitImage> content = ReadWhole(*note);
    if (!content) return Refuse(note, WrongSizeMessage(slot, note->file->Size()), sink);
    image = *content;
    return true;
}

bool SaveSlot(const std::string& directory, NoteSlot slot, const UnitImage& image, const UnitImage& loaded,
              const MessageSink& sink, FileSystem& fs, const Clock& clock) {
    std::optional<OpenNote> note = OpenNoteFile(fs, directory, slot, Purpose::Save, sink);
    if (!note) return false;
    // A file of another length cannot hold what was loaded either.
    if (ReadWhole(*note) != loaded) return Refuse(note, ChangedOnDiskMessage(slot), sink);
    return Save(note, slot, loaded, image, sink, clock);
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
