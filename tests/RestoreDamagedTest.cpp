// A restore puts a backup back over a note file of the wrong size and in place of a missing one,
// keeping what it replaces under a name no backup has, and a failure at any step loses nothing.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "FileError.h"
#include "Notes.h"
#include "support/CaseName.h"
#include "support/FaultyFileSystem.h"
#include "support/MessageLog.h"
#include "support/OpenNotes.h"
#include "support/RestoreRefusals.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"
#include "support/UserTexts.h"

namespace velmoria {
namespace {

using test::Bytes;
using test::FaultStep;
using test::FaultyFileSystem;
using test::InBackups;
using test::kBackups;
using test::MessageLog;
using test::OpenNotes;
using test::PatternImage;
using test::TestFolder;

const std::string kOlder = "UNIT1-20261215-100000.DAT";
const std::string kNewest = "UNIT1-20261216-010000.DAT";
const std::string kKept = "UNIT1-20261216-120000-damaged.DAT";

LocalTime Noon() { return {2026, 12, 16, 12, 0, 0}; }

// What the note's file is before the restore: missing, or of a length no unit file has.
struct Damage {
    const char* name;
    std::optional<std::size_t> size;  // none: the file is missing
};

constexpr Damage kDamages[] = {
    {"Missing", std::nullopt},
    {"Empty", 0},
    {"CutShort", 100},
    {"OneByteShort", kUnitFileSize - 1},
    {"OneByteLong", kUnitFileSize + 1},
    {"OneMebibyte", std::size_t{1} << 20},
};

// Bytes that differ from one offset to the next, so that a part of them kept as the whole shows.
std::vector<std::uint8_t> DamagedBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// A game folder whose note 1 has two backups, and whose note file is damaged as `damage` says.
class DamagedNoteWithTwoBackups {
public:
    explicit DamagedNoteWithTwoBackups(const Damage& damage) : damage_(damage) {
        std::filesystem::create_directory(folder.At(kBackups));
        folder.Write(InBackups(kOlder), PatternImage(1));
        folder.Write(InBackups(kNewest), PatternImage(2));
        if (damage.size) folder.Write("UNIT1.DAT", Damaged());
    }

    std::vector<std::uint8_t> Damaged() const { return DamagedBytes(damage_.size.value_or(0)); }
    bool missing() const { return !damage_.size; }

    std::optional<Restored> Restore(std::optional<std::string> name, FileSystem& fs = NativeFileSystem()) {
        return log.Value(OpenNotes(folder.path(), fs, Noon).Restore(1, std::move(name)));
    }

    TestFolder folder;
    MessageLog log;

private:
    Damage damage_;
};

class RestoreDamagedTest : public testing::TestWithParam<Damage> {};

TEST_P(RestoreDamagedTest, PutsTheNewestBackInPlaceAndKeepsWhatItReplaced) {
    DamagedNoteWithTwoBackups note(GetParam());
    const std::optional<Restored> restored = note.Restore(std::nullopt);
    ASSERT_TRUE(restored) << note.log.messages.at(0).text;
    EXPECT_TRUE(note.log.messages.empty());
    EXPECT_EQ(note.folder.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
    EXPECT_EQ(note.folder.Entries(), (std::vector<std::string>{"UNIT1.DAT", kBackups}));
    if (note.missing()) {
        EXPECT_EQ(*restored, (Restored{.backup = kNewest, .changed = true, .content = PatternImage(2)}));
        EXPECT_EQ(RestoredText(1, *restored), test::RestoredText(kNewest, 1));
        EXPECT_EQ(note.folder.Entries(kBackups), (std::vector<std::string>{kOlder, kNewest}));
        return;
    }
    EXPECT_EQ(*restored, (Restored{.backup = kNewest, .changed = true, .keptAs = kKept, .content = PatternImage(2)}));
    EXPECT_EQ(RestoredText(1, *restored), test::RestoredOverDamagedText(kNewest, 1, kKept));
    EXPECT_EQ(note.folder.Read(InBackups(kKept)), note.Damaged());
    EXPECT_EQ(note.folder.Entries(kBackups), (std::vector<std::string>{kOlder, kNewest, kKept}));

    // What was kept is no backup: not listed, and never put back.
    const std::vector<BackupFile> listed = note.log.Value(OpenNotes(note.folder.path()).ListBackups(1)).value();
    EXPECT_EQ(listed, (std::vector<BackupFile>{{1, kOlder}, {1, kNewest}}));
    EXPECT_FALSE(note.Restore(kKept));
    ASSERT_EQ(note.log.messages.size(), 1u);
    EXPECT_EQ(note.log.messages.front().text, test::BackupOfOtherNoteText(kKept, 1));
    EXPECT_EQ(note.folder.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
}

TEST_P(RestoreDamagedTest, PutsTheNamedBackupBack) {
    DamagedNoteWithTwoBackups note(GetParam());
    const std::optional<Restored> restored = note.Restore(kOlder);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->backup, kOlder);
    EXPECT_EQ(restored->keptAs.has_value(), !note.missing());
    EXPECT_EQ(note.folder.Read("UNIT1.DAT"), Bytes(PatternImage(1)));
}

INSTANTIATE_TEST_SUITE_P(Notes, RestoreDamagedTest, testing::ValuesIn(kDamages), test::CaseName<Damage>);

const Damage kCutShort = kDamages[2];

// Each restore over a damaged file keeps its content under a name of its own, whatever the clock
// says; saves never prune what was kept.
TEST(RestoreDamaged, KeepsEachDamagedContentAndSavesLeaveItAlone) {
    DamagedNoteWithTwoBackups note(kCutShort);
    ASSERT_TRUE(note.Restore(std::nullopt));
    note.folder.Write("UNIT1.DAT", DamagedBytes(50));
    const std::optional<Restored> again = note.Restore(std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->keptAs, "UNIT1-20261216-120000-damaged-2.DAT");
    EXPECT_EQ(note.folder.Read(InBackups("UNIT1-20261216-120000-damaged-2.DAT")), DamagedBytes(50));

    for (int save = 1; save <= 12; ++save) {
        const UnitImage next = PatternImage(static_cast<std::uint8_t>(100 + save));
        const auto putNext = [&next](UnitImage& image) { image = next; };
        const auto at = [save] { return LocalTime{2026, 12, 17, 0, 0, save}; };
        ASSERT_TRUE(note.log.WentThrough(OpenNotes(note.folder.path(), NativeFileSystem(), at).Edit(1, putNext)));
    }
    EXPECT_EQ(note.log.Value(OpenNotes(note.folder.path()).ListBackups(1))->size(), 1 + kNewestBackupsKept);
    EXPECT_EQ(note.folder.Read(InBackups(kKept)), DamagedBytes(100));
    EXPECT_EQ(note.folder.Read(InBackups("UNIT1-20261216-120000-damaged-2.DAT")), DamagedBytes(50));
    EXPECT_TRUE(note.log.messages.empty());
}

// What stops a restore over a damaged note stops it before anything is written or kept: whatever
// stops any restore, and what is wrong with the damaged file itself.
TEST(RestoreDamaged, RefusesWhatItMayNotReplaceAndWritesNothing) {
    std::vector<test::RestoreRefusal> refusals = test::RestoreRefusals();
    refusals.push_back({"a damaged note that is read-only",
                        [](const TestFolder& game) { game.SetReadOnly("UNIT1.DAT"); }, std::nullopt,
                        NoteProblem::OpenRefused, test::OpenRefusedText()});
    refusals.push_back({"a folder in the note's place",
                        [](const TestFolder& game) {
                            std::filesystem::remove(game.At("UNIT1.DAT"));
                            std::filesystem::create_directory(game.At("UNIT1.DAT"));
                        },
                        std::nullopt, NoteProblem::OpenRefused, test::OpenRefusedText()});
    for (const test::RestoreRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        DamagedNoteWithTwoBackups note(kCutShort);
        refusal.make(note.folder);
        const auto before = note.folder.Snapshot();
        EXPECT_FALSE(note.Restore(refusal.from));
        ASSERT_EQ(note.log.messages.size(), 1u);
        EXPECT_EQ(note.log.messages.front().problem, refusal.problem);
        EXPECT_EQ(note.log.messages.front().text, refusal.message);
        EXPECT_EQ(note.folder.Snapshot(), before);
    }
}

// A file that another program makes while the missing one is being recreated stays as it made it.
TEST(RestoreDamaged, NeverReplacesAFileThatAppearsMeanwhile) {
    DamagedNoteWithTwoBackups note(kDamages[0]);
    const auto appear = [&note](const std::string&) { note.folder.Write("UNIT1.DAT", PatternImage(9)); };
    FaultyFileSystem racing(FaultStep::CommitReplacement, appear);
    EXPECT_FALSE(note.Restore(std::nullopt, racing));
    ASSERT_EQ(note.log.messages.size(), 1u);
    EXPECT_EQ(note.log.messages.front().text, test::ChangedOnDiskText(1));
    EXPECT_EQ(note.folder.Read("UNIT1.DAT"), Bytes(PatternImage(9)));
    EXPECT_EQ(note.folder.Entries(), (std::vector<std::string>{"UNIT1.DAT", kBackups}));
    EXPECT_EQ(note.folder.Entries(kBackups), (std::vector<std::string>{kOlder, kNewest}));
}

#ifndef _WIN32
// Two restores of one missing note at once: the first stops right before it names its new content,
// and the second starts then and, should it get that far, stops halfway through writing its own
// until the first has ended. The second never writes into or names the first's half-made file:
// the note holds, whole, what the one restore that says it succeeded put there, and the other says
// why it did not.
TEST(RestoreDamaged, TwoRestoresOfAMissingNoteNeverNameEachOthersContent) {
    DamagedNoteWithTwoBackups note(kDamages[0]);
    MessageLog secondLog;
    std::mutex mutex;
    std::condition_variable changed;
    bool secondStopped = false;  // halfway through its writing, or ended
    bool firstDone = false;
    const auto waitFor = [&](const bool& what) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return what; });
    };
    const auto tell = [&](bool& what) {
        std::lock_guard lock(mutex);
        what = true;
        changed.notify_all();
    };

    FaultyFileSystem halfway(FaultStep::WriteReplacement, [&](const std::string&) {
        tell(secondStopped);
        waitFor(firstDone);
    });
    std::optional<Restored> second;
    std::thread secondRestore;
    FaultyFileSystem beforeNaming(FaultStep::CommitReplacement, [&](const std::string&) {
        secondRestore = std::thread([&] {
            second = secondLog.Value(OpenNotes(note.folder.path(), halfway, Noon).Restore(1, kOlder));
            tell(secondStopped);
        });
        waitFor(secondStopped);
    });
    const std::optional<Restored> first = note.Restore(kNewest, beforeNaming);
    tell(firstDone);
    secondRestore.join();

    EXPECT_TRUE(first.has_value()) << note.log.Texts();
    EXPECT_FALSE(second.has_value());
    EXPECT_EQ(note.folder.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
    ASSERT_EQ(secondLog.messages.size(), 1u);
    EXPECT_EQ(secondLog.messages.front().problem, NoteProblem::SaveFailed) << secondLog.Texts();
    EXPECT_EQ(note.folder.Entries(), (std::vector<std::string>{"UNIT1.DAT", kBackups}));
    EXPECT_EQ(note.folder.Entries(kBackups), (std::vector<std::string>{kOlder, kNewest}));
}

// A damaged file that another program makes a unit file of between the restore's first look and
// its hold is left as it is. (Windows lets no other program write the file while the look holds it.)
TEST(RestoreDamaged, LeavesAFileThatBecameAUnitFileMeanwhile) {
    DamagedNoteWithTwoBackups note(kCutShort);
    const std::string notePath = note.folder.path() + "/UNIT1.DAT";
    int looks = 0;
    // The first look finds the file cut short; by the time the restore holds it, it is whole.
    const auto repair = [&](const std::string& path) {
        if (path == notePath && ++looks == 2) note.folder.Write("UNIT1.DAT", PatternImage(9));
    };
    FaultyFileSystem racing(FaultStep::ReadNote, repair);
    EXPECT_FALSE(note.Restore(std::nullopt, racing));
    ASSERT_EQ(note.log.messages.size(), 1u);
    EXPECT_EQ(note.log.messages.front().problem, NoteProblem::ChangedOnDisk);
    EXPECT_EQ(note.folder.Read("UNIT1.DAT"), Bytes(PatternImage(9)));
    EXPECT_EQ(note.folder.Entries(kBackups), (std::vector<std::string>{kOlder, kNewest}));
}
#endif

// A note made anew in place of a missing one whose name the system fails to put on the disk: the
// restore went through, and says that it could not be confirmed on disk, with the failure in the
// file layer's words, whichever kind it is.
TEST(RestoreDamaged, SaysWhenTheNoteItMadeMayNotBeOnTheDisk) {
    const std::vector<std::pair<FileErrorKind, std::string (*)(std::string_view)>> kinds = {
        {FileErrorKind::Generic, test::GenericFailureReason},
        {FileErrorKind::AccessDenied, test::AccessDeniedReason},
        {FileErrorKind::SharingViolation, test::SharingViolationReason},
        {FileErrorKind::DiskFull, test::DiskFullReason},
        {FileErrorKind::EndOfFile, test::EndOfFileReason},
        {FileErrorKind::HardIO, test::HardIOReason},
    };
    for (const auto& [kind, reason] : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        DamagedNoteWithTwoBackups note(kDamages[0]);
        ASSERT_TRUE(note.missing());
        std::string faulted;
        const auto noteAndThrow = [&faulted, kind = kind](const std::string& path) {
            faulted = path;
            test::Throws(kind)(path);
        };
        FaultyFileSystem failing(FaultStep::FlushSwap, noteAndThrow);
        const std::optional<Restored> restored = note.Restore(std::nullopt, failing);
        ASSERT_TRUE(restored.has_value()) << note.log.Texts();
        ASSERT_TRUE(restored->unconfirmed.has_value());
        EXPECT_EQ(restored->unconfirmed->problem, NoteProblem::SwapNotFlushed);
        EXPECT_EQ(restored->unconfirmed->text, test::CreatedNotFlushedText(1, reason(faulted)));
        EXPECT_EQ(note.folder.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
    }
}

// A restore over a damaged or missing note that fails at any step leaves the note's file damaged
// as it was or holding the backup, and the damaged content kept whenever it was replaced; nothing
// else is left behind, and the restore run again goes through.
struct FaultCase {
    Damage damage;
    test::FaultStepInfo step;
};

std::vector<FaultCase> FaultCases() {
    std::vector<FaultCase> cases;
    for (const Damage& damage : {kDamages[0], kCutShort}) {
        for (const test::FaultStepInfo& step : test::kFaultSteps) cases.push_back({damage, step});
    }
    return cases;
}

class FailedRestoreTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FailedRestoreTest, LosesNothingAndGoesThroughWhenRunAgain) {
    DamagedNoteWithTwoBackups note(GetParam().damage);
    const FaultStep step = GetParam().step.step;
    FaultyFileSystem failing(step, test::Throws());
    std::optional<Restored> restored;
    std::optional<std::string> failedRead;
    try {
        restored = note.Restore(std::nullopt, failing);
        // Either it went through, or it says why not, once.
        EXPECT_EQ(note.log.messages.size(), restored ? 0u : 1u);
    } catch (const FileError& error) {
        failedRead = error.path();
    }
    // Only a failed read is thrown, and each read step fails the read it names: the newest backup's,
    // read first, or the note's own, which a missing note has none of.
    const bool readFails = step == FaultStep::ReadBackup || (step == FaultStep::ReadNote && !note.missing());
    EXPECT_EQ(failedRead.has_value(), readFails) << failedRead.value_or("");
    if (failedRead) {
        const std::string named = step == FaultStep::ReadNote ? "UNIT1.DAT" : std::string(kNewest);
        EXPECT_TRUE(failedRead->ends_with(named)) << *failedRead;
    }

    const bool holdsBackup = note.folder.Exists("UNIT1.DAT") && note.folder.Read("UNIT1.DAT") == Bytes(PatternImage(2));
    const bool kept = note.folder.Exists(InBackups(kKept));
    if (holdsBackup) {
        EXPECT_EQ(kept, !note.missing()) << "the damaged content was replaced, but not kept";
    } else if (note.missing()) {
        EXPECT_FALSE(note.folder.Exists("UNIT1.DAT"));
    } else {
        EXPECT_EQ(note.folder.Read("UNIT1.DAT"), note.Damaged());
    }
    if (kept) {
        EXPECT_EQ(note.folder.Read(InBackups(kKept)), note.Damaged());
    }
    for (const std::string& name : note.folder.Entries()) EXPECT_TRUE(name == "UNIT1.DAT" || name == kBackups) << name;
    for (const std::string& name : note.folder.Entries(kBackups)) {
        EXPECT_TRUE(name == kOlder || name == kNewest || name == kKept) << name;
    }

    note.log.messages.clear();
    ASSERT_TRUE(note.Restore(std::nullopt)) << note.log.messages.at(0).text;
    EXPECT_TRUE(note.folder.Read("UNIT1.DAT") == Bytes(PatternImage(2)) ||
                note.folder.Read("UNIT1.DAT") == Bytes(PatternImage(1)));
}

std::string FaultCaseName(const testing::TestParamInfo<FaultCase>& info) {
    return std::string(info.param.damage.name) + std::string(info.param.step.name);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FailedRestoreTest, testing::ValuesIn(FaultCases()), FaultCaseName);

}  // namespace
}  // namespace velmoria
