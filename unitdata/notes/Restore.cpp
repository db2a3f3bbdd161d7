#include "Restore.h"

#include <vector>

#include "Backups.h"
#include "NoteFile.h"

namespace velmoria {
namespace {

// A backup a restore may put back, with its content.
struct Chosen {
    std::string name;
    UnitImage content{};
};

std::optional<Chosen> ReadChosen(const std::string& directory, NoteSlot slot, const std::string& name,
                                 const MessageSink& sink, FileSystem& fs) {
    Chosen chosen{name};
    if (!ReadBackup(directory, {slot, name}, chosen.content, sink, fs)) return std::nullopt;
    return chosen;
}

// The backups a restore may put back, the first choice first: the one named, or else every backup
// of the note from the newest on.
std::optional<std::vector<std::string>> Candidates(const std::string& directory, NoteSlot slot,
                                                   const std::optional<std::string>& backupName,
                                                   const MessageSink& sink, FileSystem& fs) {
    if (backupName) return std::vector<std::string>{*backupName};
    const std::optional<std::vector<BackupFile>> listed = ListBackups(directory, slot, sink, fs);
    if (!listed) return std::nullopt;
    if (listed->empty()) {
        sink(NoBackupMessage(slot));
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (auto backup = listed->rbegin(); backup != listed->rend(); ++backup) names.push_back(backup->name);
    return names;
}

// What the note's file may have become that a restore puts right: gone, or no unit file.
bool IsDamaged(NoteProblem problem) { return problem == NoteProblem::Missing || problem == NoteProblem::WrongSize; }

}  // namespace

std::optional<Restored> RestoreSlot(const std::string& directory, NoteSlot slot, std::optional<std::string> backupName,
                                    const MessageSink& sink, FileSystem& fs, const Clock& clock) {
    const std::optional<std::vector<std::string>> candidates = Candidates(directory, slot, backupName, sink, fs);
    if (!candidates) return std::nullopt;
    // The first choice is read before the note, so that a refusal names what is wrong with the backup.
    std::optional<Chosen> chosen = ReadChosen(directory, slot, candidates->front(), sink, fs);
    if (!chosen) return std::nullopt;
    UnitImage current{};
    std::optional<NoteMessage> unread;
    const MessageSink keep = [&unread](const NoteMessage& message) { unread = message; };
    if (!LoadSlot(directory, slot, current, keep, fs)) {
        if (!IsDamaged(unread.value().problem)) {
            sink(*unread);
            return std::nullopt;
        }
        const std::optional<Recreated> recreated = RecreateSlot(directory, slot, chosen->content, sink, fs, clock);
        if (!recreated) return std::nullopt;
        return Restored{chosen->name, true, recreated->keptAs, chosen->content};
    }
    // Past the backups that hold what the note holds already (the restore before this one, or
    // one cut short after its backup), to the newest that would change it.
    KnownBackups read{{chosen->name, chosen->content}};
    for (std::size_t i = 1; i < candidates->size() && chosen->content == current; ++i) {
        std::optional<Chosen> older = ReadChosen(directory, slot, (*candidates)[i], sink, fs);
        if (!older) return std::nullopt;
        read.emplace(older->name, older->content);
        if (older->content != current) chosen = std::move(older);
    }
    if (chosen->content == current) {
        // Written by a restore that was killed before its swap reached the disk, perhaps: this one
        // says it is done only once it is.
        if (!FlushSlot(directory, slot, sink, fs)) return std::nullopt;
        return Restored{chosen->name, false, std::nullopt, chosen->content};
    }
    // Saved only while the file still holds what was read above, as another program may have
    // written it since.
    if (!SaveSlot(directory, slot, chosen->content, current, sink, fs, clock, read)) return std::nullopt;
    return Restored{chosen->name, true, std::nullopt, chosen->content};
}

}  // namespace velmoria
