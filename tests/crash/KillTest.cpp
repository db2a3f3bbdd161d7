// A save killed at any moment leaves the unit file whole, holding the old content or the new one;
// every backup it leaves is whole and holds a content the file really had; and the next save clears
// away whatever the killed one left half-made, beside the file and in the backup folder. A restore
// over a note file cut short or missing, killed at any moment, leaves the file as it was or holding
// the backup, with what it replaced kept, and goes through when run again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "Backups.h"
#include "Inverted.h"
#include "NoteFile.h"
#include "ChildProcess.h"
#include "support/MessageLog.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"
#include "Restore.h"

namespace velmoria::test {
namespace {

using std::chrono::microseconds;

constexpr NoteSlot kSlot = 2;

constexpr int kKills = 120;

// The saver writes one byte to its standard output right before its first save.
constexpr std::chrono::seconds kStartLimit{30};

// The note_saver program, saving the note over and over (or restoring it once, with `mode`
// "restore"), once it is about to start.
ChildProcess StartSaver(const TestFolder& folder, std::vector<std::string> mode = {}) {
    std::vector<std::string> arguments = {folder.path(), std::to_string(kSlot)};
    arguments.insert(arguments.end(), mode.begin(), mode.end());
    ChildProcess saver(BuildPath(VELMORIA_NOTE_SAVER), arguments,
                       {.workingFolder = {}, .out = Output::Capture, .err = Output::Inherit});
    if (!saver.WaitForOutput(1, kStartLimit)) {
        const ChildEnding ending = saver.Kill();
        throw std::runtime_error("the saver did not start saving; exit code " + std::to_string(ending.exitCode));
    }
    return saver;
}

// The longest of a few saves made here, so that the kill delays can be spread over whole saves.
microseconds LongestSave(const TestFolder& folder, MessageLog& log) {
    std::array<microseconds, 5> durations{};
    for (microseconds& duration : durations) {
        const auto start = std::chrono::steady_clock::now();
        const auto invert = [](UnitImage& image) { image = Inverted(image); };
        EditSlot(folder.path(), kSlot, invert, log.Sink());
        duration = std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - start);
    }
    return *std::max_element(durations.begin(), durations.end());
}

TEST(KillDuringSave, LeavesOneWholeContentAndTheNextSaveNothingBeside) {
    TestFolder folder;
    MessageLog log;
    const std::string name = NoteFileName(kSlot);
    const UnitImage first = PatternImage(4);
    const UnitImage second = Inverted(first);
    folder.Write(name, first);

    const microseconds longest = LongestSave(folder, log);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", longest save " + std::to_string(longest.count()) + " us");
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> delay(0, 3 * longest.count());

    int killedMidSave = 0;
    int killedMidBackup = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        ChildProcess saver = StartSaver(folder);
        std::this_thread::sleep_for(microseconds(delay(random)));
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
        ASSERT_TRUE(SaveSlot(folder.path(), kSlot, next, current, log.Sink())) << "kill " << kill;
        ASSERT_EQ(folder.Read(name), Bytes(next)) << "kill " << kill;
        ASSERT_EQ(folder.Entries(), (std::vector<std::string>{name, kBackups})) << "kill " << kill;
        ASSERT_FALSE(folder.Exists(InBackups(TemporaryName(name)))) << "kill " << kill;
        // Every save changes the note, so the newest backup holds what this one replaced.
        const std::vector<BackupFile> backups = ListBackups(folder.path(), kSlot, log.Sink()).value();
        ASSERT_FALSE(backups.empty());
        ASSERT_EQ(folder.Read(InBackups(backups.back().name)), Bytes(current)) << "kill " << kill;
        ASSERT_LE(backups.size(), 1 + kNewestBackupsKept);
    }
    EXPECT_TRUE(log.messages.empty());
    // Kills that found a replacement file beside the note, or a backup under its temporary name,
    // landed in the middle of a save.
    EXPECT_GT(killedMidSave + killedMidBackup, 0);
    std::printf("%d of %d kills landed in the middle of a save, %d in the middle of its backup\n", killedMidSave,
                kKills, killedMidBackup);
}

constexpr int kRestoreKills = 40;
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

    // The kills are spread over twice a typical restore: most of one is spent putting files on disk.
    std::array<microseconds, 6> durations{};
    for (std::size_t i = 0; i < durations.size(); ++i) {
        MakeDamagedNote(folder, i % 2 == 1, backup, cut);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(RestoreSlot(folder.path(), kSlot, std::nullopt, log.Sink()));
        durations[i] = std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - start);
    }
    std::ranges::sort(durations);
    const microseconds typical = durations[durations.size() / 2];
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", typical restore " + std::to_string(typical.count()) + " us");
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> delay(0, 2 * typical.count());

    int killedMidRestore = 0;
    for (int kill = 0; kill < kRestoreKills; ++kill) {
        const bool missing = kill % 2 == 1;
        MakeDamagedNote(folder, missing, backup, cut);
        ChildProcess restorer = StartSaver(folder, {"restore"});
        std::this_thread::sleep_for(microseconds(delay(random)));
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

        ASSERT_TRUE(RestoreSlot(folder.path(), kSlot, kBackupName, log.Sink())) << "kill " << kill;
        ASSERT_EQ(folder.Read(name), Bytes(backup)) << "kill " << kill;
        ASSERT_EQ(folder.Entries(), (std::vector<std::string>{name, kBackups})) << "kill " << kill;
        ASSERT_FALSE(folder.Exists(InBackups(TemporaryName(name)))) << "kill " << kill;
    }
    EXPECT_TRUE(log.messages.empty());
    EXPECT_GT(killedMidRestore, 0);
    std::printf("%d of %d kills landed in the middle of a restore (typical: %lld us)\n", killedMidRestore,
                kRestoreKills, static_cast<long long>(typical.count()));
}

}  // namespace
}  // namespace velmoria::test
