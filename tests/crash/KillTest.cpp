// A save killed at any step leaves the unit file whole, holding the old content or the new one;
// every backup it leaves is whole and holds a content the file really had; and the next save clears
// away whatever the killed one left half-made, beside the file and in the backup folder. A restore
// over a note file cut short or missing, killed at any step, leaves the file as it was or holding
// the backup, with what it replaced kept, and goes through when run again. Each kill lands at a
// chosen step of the file system, where the saver waits to be killed, so every step is tried.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "ChildProcess.h"
#include "Inverted.h"
#include "Notes.h"
#include "support/FaultyFileSystem.h"
#include "support/MessageLog.h"
#include "support/OpenNotes.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

namespace velmoria::test {
namespace {

using std::chrono::microseconds;

constexpr NoteSlot kSlot = 2;

constexpr int kKills = 120;

// The saver writes one byte as it starts and one as it stops at its step.
constexpr std::chrono::seconds kStopLimit{30};

// The note_saver program, saving the note over and over (or restoring it once, with `mode`
// "restore"), once it has stopped at its `step`th step of the file system, counted from 1.
ChildProcess StopSaverAt(const TestFolder& folder, int step, std::vector<std::string> mode = {}) {
    std::vector<std::string> arguments = {folder.path(), std::to_string(kSlot), std::to_string(step)};
    arguments.insert(arguments.end(), mode.begin(), mode.end());
    ChildProcess saver(BuildPath(VELMORIA_NOTE_SAVER), arguments,
                       {.workingFolder = {}, .out = Output::Capture, .err = Output::Inherit});
    if (!saver.WaitForOutput(2, kStopLimit)) {
        const ChildEnding ending = saver.Kill();
        throw std::runtime_error("the saver did not stop at step " + std::to_string(step) + "; exit code " +
                                 std::to_string(ending.exitCode));
    }
    return saver;
}

// How many steps of the file system `work` takes.
int StepsOf(const std::function<void(FileSystem&)>& work) {
    int steps = 0;
    FaultyFileSystem fs([&steps](const std::string&) { ++steps; });
    work(fs);
    return steps;
}

TEST(KillDuringSave, LeavesOneWholeContentAndTheNextSaveNothingBeside) {
    TestFolder folder;
    MessageLog log;
    const std::string name = NoteFileName(kSlot);
    const UnitImage first = PatternImage(4);
    const UnitImage second = Inverted(first);
    folder.Write(name, first);

    // The kills go through the steps of two saves in turn, the saver's first and its second: each
    // kill starts a new saver on what the last one left.
    const auto invert = [](UnitImage& image) { image = Inverted(image); };
    const auto save = [&](FileSystem& fs) {
        ASSERT_TRUE(log.WentThrough(OpenNotes(folder.path(), fs).Edit(kSlot, invert)));
    };
    const int twoSaves = StepsOf(save) + StepsOf(save);
    ASSERT_EQ(folder.Read(name), Bytes(first));

    int killedMidSave = 0;
    int killedMidBackup = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        ChildProcess saver = StopSaverAt(folder, 1 + kill % twoSaves);
        const ChildEnding ending = saver.Kill();
        ASSERT_TRUE(ending.killed) << "kill " << kill << ": the saver ended by itself, code " << ending.exitCode;

        const std::vector<std::uint8_t> onDisk = folder.Read(name);
        ASSERT_EQ(onDisk.size(), kUnitFileSize) << "kill " << kill;
        const bool holdsFirst = onDisk == Bytes(first);
        ASSERT_TRUE(holdsFirst || onDisk == Bytes(second)) << "kill " << kill << ": a mixture of both contents";
        if (folder.Exists(TemporaryName(name))) ++killedMidSave;
        const std::string context = "kill " + std::to_string(kill) + ": ";
        killedMidBackup += static_cast<int>(ExpectOnlyBackupsOf(folder, kSlot, {first, second}, context).halfMade);

        const UnitImage& current = holdsFirst ? first : second;
        const UnitImage& next = holdsFirst ? second : first;
        ASSERT_TRUE(log.WentThrough(OpenNotes(folder.path()).Save(kSlot, next, current))) << "kill " << kill;
        ASSERT_EQ(folder.Read(name), Bytes(next)) << "kill " << kill;
        ASSERT_EQ(folder.Entries(), (std::vector<std::string>{name, kBackups})) << "kill " << kill;
        ASSERT_FALSE(folder.Exists(InBackups(TemporaryName(name)))) << "kill " << kill;
        // Every save changes the note, so the newest backup holds what this one replaced.
        const std::vector<BackupFile> backups = log.Value(OpenNotes(folder.path()).ListBackups(kSlot)).value();
        ASSERT_FALSE(backups.empty());
        ASSERT_EQ(folder.Read(InBackups(backups.back().name)), Bytes(current)) << "kill " << kill;
        ASSERT_LE(backups.size(), 1 + kNewestBackupsKept);
    }
    EXPECT_TRUE(log.messages.empty());
    // Kills that found a replacement file beside the note, or a backup under its temporary name,
    // landed in the middle of a save.
    EXPECT_GT(killedMidSave, 0);
    EXPECT_GT(killedMidBackup, 0);
    std::printf("%d of %d kills landed in the middle of a save, %d in the middle of its backup (%d steps)\n",
                killedMidSave, kKills, killedMidBackup, twoSaves);
}

const std::string kBackupName = "UNIT2-20261216-010000.DAT";

// A game folder whose note 2 has one backup, `backup`, and a file cut short to 100 bytes of `cut`,
// or none.
void MakeDamagedNote(const TestFolder& folder, bool missing, const UnitImage& backup, const UnitImage& cut) {
    for (const std::string& name : folder.Entries()) std::filesystem::remove_all(folder.At(name));
    std::filesystem::create_directory(folder.At(kBackups));
    folder.Write(InBackups(kBackupName), backup);
    if (!missing) folder.Write(NoteFileName(kSlot), std::vector<std::uint8_t>(cut.begin(), cut.begin() + 100));
}

TEST(KillDuringRestore, OfANoteCutShortOrMissingLosesNothingAndFinishesWhenRunAgain) {
    TestFolder folder;
    MessageLog log;
    const std::string name = NoteFileName(kSlot);
    const UnitImage backup = PatternImage(4);
    const UnitImage cut = Inverted(backup);
    const std::vector<std::uint8_t> damaged(cut.begin(), cut.begin() + 100);

    const auto restore = [&](FileSystem& fs) {
        ASSERT_TRUE(log.Value(OpenNotes(folder.path(), fs).Restore(kSlot, std::nullopt)));
    };

    int kills = 0;
    int killedMidRestore = 0;
    for (const bool missing : {false, true}) {
        MakeDamagedNote(folder, missing, backup, cut);
        const int steps = StepsOf(restore);
        for (int step = 1; step <= steps; ++step, ++kills) {
            const std::string kill = std::string(missing ? "missing" : "cut short") + ", step " + std::to_string(step);
            MakeDamagedNote(folder, missing, backup, cut);
            ChildProcess restorer = StopSaverAt(folder, step, {"restore"});
            const ChildEnding ending = restorer.Kill();
            ASSERT_TRUE(ending.killed) << "kill " << kill << ": the restorer ended by itself, code " << ending.exitCode;

            const bool restored = folder.Exists(name) && folder.Read(name) == Bytes(backup);
            if (!restored) {
                ASSERT_EQ(folder.Exists(name), !missing) << "kill " << kill;
                if (!missing) {
                    ASSERT_EQ(folder.Read(name), damaged) << "kill " << kill;
                }
            }
            // Beside the backup and what a killed keep left half-made, only the damaged content, kept
            // under a name that is no backup's.
            bool kept = false;
            for (const std::string& entry : folder.Entries(kBackups)) {
                if (entry == kBackupName || entry == TemporaryName(name)) continue;
                EXPECT_FALSE(missing) << "kill " << kill << ": " << entry;
                EXPECT_FALSE(BackupSlot(entry)) << "kill " << kill << ": " << entry;
                EXPECT_EQ(folder.Read(InBackups(entry)), damaged) << "kill " << kill << ": " << entry;
                kept = true;
            }
            if (restored) {
                EXPECT_EQ(kept, !missing) << "kill " << kill << ": the damaged content replaced, not kept";
            } else if (kept || folder.Exists(TemporaryName(name))) {
                ++killedMidRestore;
            }

            ASSERT_TRUE(log.Value(OpenNotes(folder.path()).Restore(kSlot, kBackupName))) << "kill " << kill;
            ASSERT_EQ(folder.Read(name), Bytes(backup)) << "kill " << kill;
            ASSERT_EQ(folder.Entries(), (std::vector<std::string>{name, kBackups})) << "kill " << kill;
            ASSERT_FALSE(folder.Exists(InBackups(TemporaryName(name)))) << "kill " << kill;
        }
    }
    EXPECT_TRUE(log.messages.empty());
    EXPECT_GT(killedMidRestore, 0);
    std::printf("%d of %d kills landed in the middle of a restore\n", killedMidRestore, kills);
}

}  // namespace
}  // namespace velmoria::test
