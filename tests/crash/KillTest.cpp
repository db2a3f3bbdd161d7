// A save killed at any moment leaves the unit file whole, holding the old content or the new one;
// every backup it leaves is whole and holds a content the file really had; and the next save clears
// away whatever the killed one left half-made, beside the file and in the backup folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <thread>

#include "Backups.h"
#include "Inverted.h"
#include "NoteFile.h"
#include "support/ChildProcess.h"
#include "support/MessageLog.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

namespace velmoria::test {
namespace {

using std::chrono::microseconds;

constexpr NoteSlot kSlot = 2;

constexpr int kKills = 120;

// The saver writes one byte to its standard output right before its first save.
constexpr std::chrono::seconds kStartLimit{30};

// The note_saver program, saving the note over and over, once it is about to save.
ChildProcess StartSaver(const TestFolder& folder) {
    ChildProcess saver(BuildPath(VELMORIA_NOTE_SAVER), {folder.path(), std::to_string(kSlot)},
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
        if (folder.Exists(ReplacementName(name))) ++killedMidSave;
        const std::string context = "kill " + std::to_string(kill) + ": ";
        killedMidBackup += static_cast<int>(ExpectOnlyBackupsOf(folder, kSlot, {first, second}, context).halfMade);

        const UnitImage& current = holdsFirst ? first : second;
        const UnitImage& next = holdsFirst ? second : first;
        ASSERT_TRUE(SaveSlot(folder.path(), kSlot, next, current, log.Sink())) << "kill " << kill;
        ASSERT_EQ(folder.Read(name), Bytes(next)) << "kill " << kill;
        ASSERT_EQ(folder.Entries(), (std::vector<std::string>{name, kBackups})) << "kill " << kill;
        ASSERT_FALSE(folder.Exists(InBackups(ReplacementName(name)))) << "kill " << kill;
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

}  // namespace
}  // namespace velmoria::test
