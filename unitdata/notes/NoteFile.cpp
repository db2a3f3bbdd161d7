// The notes' unit files: their load, look and safe save, and what a restore needs to put one back.
#include <optional>

#include "FileError.h"
#include "Notes.h"
#include "SaveBackups.h"
#include "WholeImage.h"

namespace velmoria {
namespace {

// Look: read only, sharing the file with every other program for as long as the read.
enum class Purpose { Load, Look, Save };

struct OpenNote {
    std::string name;
    std::unique_ptr<ReadableFile> file;
};

bool Refuses(const EntryInfo& entry, Purpose purpose) {
    if (entry.directory || entry.special || entry.readOnly) return true;
    // Windows will not recreate a hidden or system file with normal attributes; the save keeps
    // that rule on every platform so that such a file is never silently stripped of them.
    return purpose == Purpose::Save && (entry.hidden || entry.system);
}

std::unique_ptr<ReadableFile> OpenFor(GameFolder& folder, const std::string& name, Purpose purpose) {
    return purpose == Purpose::Look ? folder.OpenToLook(name) : folder.OpenExclusive(name);
}

// Opens the note's file, which `entry` says exists, as `purpose` needs.
NoteResult<OpenNote> OpenExisting(GameFolder& folder, std::string name, const EntryInfo& entry, Purpose purpose) {
    std::unique_ptr<ReadableFile> file = Refuses(entry, purpose) ? nullptr : OpenFor(folder, name, purpose);
    if (!file) return OpenRefusedMessage();
    return OpenNote{std::move(name), std::move(file)};
}

NoteResult<OpenNote> OpenNoteFile(GameFolder& folder, NoteSlot slot, Purpose purpose) {
    std::string name = NoteFileName(slot);
    const EntryInfo entry = folder.Inspect(name);
    if (!entry.exists) return MissingMessage(slot);
    return OpenExisting(folder, std::move(name), entry, purpose);
}

std::optional<UnitImage> ReadWhole(GameFolder& folder, OpenNote& note) {
    return ReadWholeImage(*note.file, folder.FullPath(note.name));
}

// Lets go of the file, then tells why nothing was done: a message box can stay open for long, and
// the file must not stay locked meanwhile.
NoteMessage LetGo(NoteResult<OpenNote>& note, NoteMessage message) {
    note.value().file.reset();
    return message;
}

// Writes the new content beside the note's file, puts it on disk and puts it in the file's place.
bool WriteAndCommit(Replacement& replacement, const UnitImage& image) {
    replacement.Write(image);
    replacement.Flush();
    replacement.Close();
    return replacement.Commit();
}

// Puts the swap of the note's file on disk. The new content is in place whatever the flush does, so
// a failure of it is said as that content unconfirmed, never as a save that did not happen: a retry
// would undo a restore.
Saved FlushSwapped(GameFolder& folder, const std::string& name,
                   NoteMessage (*unconfirmed)(NoteSlot, const std::string&), NoteSlot slot) {
    const auto flush = [&] {
        folder.FlushSwap(name);
        return Saved{};
    };
    const auto notConfirmed = [&](const std::string& reason) { return Saved{unconfirmed(slot, reason)}; };
    return FileErrorSaid(flush, notConfirmed);
}

// What a failure to write or put in place the new content says: the file still holds its old one.
auto SaveFailedOf(NoteSlot slot) {
    return [slot](const std::string& reason) -> NoteResult<Saved> { return SaveFailedMessage(slot, reason); };
}

// Writes the new content beside the file and swaps it in, while the file still holds `held`, what
// the save read from it through the note's hold, which the replacement takes over. Until the swap
// the file holds its old content, so a failure up to there is a save that wrote nothing, and says
// so, as does a swap that finds another program wrote the file.
NoteResult<Saved> Replace(GameFolder& folder, OpenNote note, NoteSlot slot, std::span<const std::uint8_t> held,
                          const UnitImage& image) {
    const auto swap = [&]() -> NoteResult<Saved> {
        const std::unique_ptr<Replacement> replacement = folder.Replace(note.name, std::move(note.file), held);
        if (!WriteAndCommit(*replacement, image)) return ChangedOnDiskMessage(slot);
        return Saved{};
    };
    const NoteResult<Saved> swapped = FileErrorSaid(swap, SaveFailedOf(slot));
    if (!swapped) return swapped;
    return FlushSwapped(folder, note.name, SwapNotFlushedMessage, slot);
}

// Writes the new content beside the missing file and gives it the file's name, unless a file of
// that name appeared meanwhile.
NoteResult<Saved> CreateMissing(GameFolder& folder, NoteSlot slot, const UnitImage& image) {
    const std::string name = NoteFileName(slot);
    const auto make = [&]() -> NoteResult<Saved> {
        const std::unique_ptr<Replacement> replacement = folder.Recreate(name);
        if (!WriteAndCommit(*replacement, image)) return ChangedOnDiskMessage(slot);
        return Saved{};
    };
    const NoteResult<Saved> made = FileErrorSaid(make, SaveFailedOf(slot));
    if (!made) return made;
    return FlushSwapped(folder, name, CreatedNotFlushedMessage, slot);
}

// Keeps what the save replaces, swaps the new content in and prunes the note's backups; a swap not
// confirmed on disk prunes nothing, as the backups may yet be all the disk has.
NoteResult<Saved> SaveHeld(GameFolder& folder, BackupFolderOnDisk& onDisk, NoteResult<OpenNote>& note, NoteSlot slot,
                           const UnitImage& replaced, const UnitImage& image, const Clock& clock,
                           const KnownBackups& known) {
    SaveBackups backups(folder, slot, onDisk, &known);
    if (const auto refusal = backups.KeepBeforeSwap(replaced, image, clock)) return LetGo(note, *refusal);
    NoteResult<Saved> saved = Replace(folder, std::move(*note), slot, replaced, image);
    if (saved && !saved->unconfirmed) backups.PruneAfterSwap();
    return saved;
}

// The whole note: a load, or a look that shares the file.
NoteResult<UnitImage> Read(GameFolder& folder, NoteSlot slot, Purpose purpose) {
    NoteResult<OpenNote> note = OpenNoteFile(folder, slot, purpose);
    if (!note) return note.message();
    const std::optional<UnitImage> content = ReadWhole(folder, *note);
    if (!content) return LetGo(note, WrongSizeMessage(slot, note->file->Size()));
    return *content;
}

}  // namespace

Notes::Notes(Environment environment, std::unique_ptr<GameFolder> folder)
    : environment_(std::move(environment)), folder_(std::move(folder)) {}

NoteResult<Notes> Notes::Open(Environment environment, const std::string& directory) {
    std::unique_ptr<GameFolder> folder = environment.files.Enter(directory);
    if (!folder) return FolderUnavailableMessage(directory);
    return Notes(std::move(environment), std::move(folder));
}

NoteResult<UnitImage> Notes::Load(NoteSlot slot) { return Read(*folder_, slot, Purpose::Load); }

NoteResult<UnitImage> Notes::Look(NoteSlot slot) { return Read(*folder_, slot, Purpose::Look); }

std::optional<UnitImage> Notes::LookToFollow(NoteSlot slot) {
    // A read that fails is what the next click reports.
    const auto readOnce = [this, slot]() -> std::optional<UnitImage> {
        const auto look = [&] { return Look(slot); };
        NoteResult<UnitImage> image = FileErrorSaid(look, ReadFailedMessage);
        if (!image) return std::nullopt;
        return *image;
    };
    std::optional<UnitImage> last = readOnce();
    for (int read = 1; last && read < kFollowReads; ++read) {
        std::optional<UnitImage> again = readOnce();
        if (again == last) return last;
        last = std::move(again);
    }
    return std::nullopt;
}

NoteResult<Saved> Notes::Save(NoteSlot slot, const UnitImage& image, const UnitImage& loaded) {
    return SaveKnowing(slot, image, loaded, {});
}

NoteResult<Saved> Notes::SaveKnowing(NoteSlot slot, const UnitImage& image, const UnitImage& loaded,
                                     const KnownBackups& known) {
    NoteResult<OpenNote> note = OpenNoteFile(*folder_, slot, Purpose::Save);
    if (!note) return note.message();
    // A file of another length cannot hold what was loaded either.
    if (ReadWhole(*folder_, *note) != loaded) return LetGo(note, ChangedOnDiskMessage(slot));
    return SaveHeld(*folder_, backupFolderOnDisk_, note, slot, loaded, image, environment_.clock, known);
}

NoteResult<Notes::Recreated> Notes::Recreate(NoteSlot slot, const UnitImage& image) {
    std::string name = NoteFileName(slot);
    const EntryInfo entry = folder_->Inspect(name);
    if (!entry.exists) {
        const NoteResult<Saved> created = CreateMissing(*folder_, slot, image);
        if (!created) return created.message();
        return Recreated{std::nullopt, created->unconfirmed};
    }
    NoteResult<OpenNote> note = OpenExisting(*folder_, std::move(name), entry, Purpose::Save);
    if (!note) return note.message();
    const std::vector<std::uint8_t> damaged = ReadWholeFile(*note->file, folder_->FullPath(note->name));
    if (damaged.size() == kUnitFileSize) return LetGo(note, ChangedOnDiskMessage(slot));
    SaveBackups backups(*folder_, slot, backupFolderOnDisk_);
    if (const auto refusal = backups.KeepDamagedBeforeSwap(damaged, environment_.clock)) {
        return LetGo(note, *refusal);
    }
    const NoteResult<Saved> replaced = Replace(*folder_, std::move(*note), slot, damaged, image);
    if (!replaced) return replaced.message();
    return Recreated{backups.keptAs(), replaced->unconfirmed};
}

Saved Notes::Flush(NoteSlot slot) { return FlushSwapped(*folder_, NoteFileName(slot), SwapNotFlushedMessage, slot); }

NoteResult<Edited> Notes::Edit(NoteSlot slot, const std::function<void(UnitImage&)>& edit) {
    NoteResult<OpenNote> note = OpenNoteFile(*folder_, slot, Purpose::Save);
    if (!note) return note.message();
    const std::optional<UnitImage> read = ReadWhole(*folder_, *note);
    if (!read) return LetGo(note, WrongSizeMessage(slot, note->file->Size()));
    UnitImage image = *read;
    edit(image);
    const NoteResult<Saved> saved =
        SaveHeld(*folder_, backupFolderOnDisk_, note, slot, *read, image, environment_.clock, {});
    if (!saved) return saved.message();
    return Edited{image, saved->unconfirmed};
}

}  // namespace velmoria
