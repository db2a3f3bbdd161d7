// Putting a backup back into its note's file.
#include <vector>

#include "Notes.h"

namespace velmoria {
namespace {

// A backup a restore may put back, with its content.
struct Chosen {
    std::string name;
    UnitImage content{};
};

// What the note's file may have become that a restore puts right: gone, or no unit file.
bool IsDamaged(NoteProblem problem) { return problem == NoteProblem::Missing || problem == NoteProblem::WrongSize; }

}  // namespace

NoteResult<Restored> Notes::Restore(NoteSlot slot, std::optional<std::string> backupName) {
    // The backups a restore may put back, the first choice first: the one named, or else every
    // backup of the note from the newest on.
    std::vector<std::string> candidates;
    if (backupName) {
        candidates.push_back(*backupName);
    } else {
        const NoteResult<std::vector<BackupFile>> listed = ListBackups(slot);
        if (!listed) return listed.message();
        if (listed->empty()) return NoBackupMessage(slot);
        for (auto backup = listed->rbegin(); backup != listed->rend(); ++backup) candidates.push_back(backup->name);
    }
    const auto readChosen = [&](const std::string& name) -> NoteResult<Chosen> {
        NoteResult<UnitImage> content = ReadBackup({slot, name});
        if (!content) return content.message();
        return Chosen{name, *content};
    };
    // The first choice is read before the note, so that a refusal names what is wrong with the backup.
    NoteResult<Chosen> chosen = readChosen(candidates.front());
    if (!chosen) return chosen.message();
    const NoteResult<UnitImage> current = Load(slot);
    if (!current) {
        if (!IsDamaged(current.message().problem)) return current.message();
        const NoteResult<Recreated> recreated = Recreate(slot, chosen->content);
        if (!recreated) return recreated.message();
        return Restored{.backup = chosen->name,
                        .changed = true,
                        .keptAs = recreated->keptAs,
                        .content = chosen->content,
                        .unconfirmed = recreated->unconfirmed};
    }
    // Past the backups that hold what the note holds already (the restore before this one, or
    // one cut short after its backup), to the newest that would change it.
    KnownBackups read{{chosen->name, chosen->content}};
    for (std::size_t i = 1; i < candidates.size() && chosen->content == *current; ++i) {
        NoteResult<Chosen> older = readChosen(candidates[i]);
        if (!older) return older.message();
        read.emplace(older->name, older->content);
        if (older->content != *current) chosen = std::move(older);
    }
    if (chosen->content == *current) {
        // Written by a restore that was killed before its swap reached the disk, perhaps: this one
        // says it is done only once it is.
        return Restored{.backup = chosen->name,
                        .changed = false,
                        .content = chosen->content,
                        .unconfirmed = Flush(slot).unconfirmed};
    }
    // Saved only while the file still holds what was read above, as another program may have
    // written it since.
    const NoteResult<Saved> saved = SaveKnowing(slot, chosen->content, *current, read);
    if (!saved) return saved.message();
    return Restored{
        .backup = chosen->name, .changed = true, .content = chosen->content, .unconfirmed = saved->unconfirmed};
}

}  // namespace velmoria
