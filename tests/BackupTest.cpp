// Every save keeps what it replaces in the backup folder, and a backup can be put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>

#include "Backups.h"
#include "LocalClock.h"
#include "Notes.h"
#include "support/FaultyFileSystem.h"
#include "support/FixedClock.h"
#include "support/MessageLog.h"
#include "support/OpenNotes.h"
#include "support/Paths.h"
#include "support/RestoreRefusals.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"
#include "support/UserTexts.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace velmoria {
namespace {

using test::BackupContents;
using test::Bytes;
using test::FileContents;
using test::InBackups;
using test::kBackups;
using test::MessageLog;
using test::OpenNotes;
using test::PatternImage;
using test::TestClock;
using test::TestFolder;

class BackupTest : public testing::Test {
protected:
    // The folder's notes, at the test's clock.
    Notes AtClock() { return OpenNotes(folder.path(), NativeFileSystem(), clock.Get()); }
    // Saves `content` over note `slot` from whatever it holds now.
    bool SaveOver(NoteSlot slot, const UnitImage& content) {
        const auto putContent = [&content](UnitImage& image) { image = content; };
        return log.WentThrough(AtClock().Edit(slot, putContent));
    }
    std::vector<std::string> Names(std::optional<NoteSlot> slot) {
        std::vector<std::string> names;
        const std::vector<BackupFile> backups = log.Value(OpenNotes(folder.path()).ListBackups(slot)).value();
        for (const BackupFile& backup : backups) names.push_back(backup.name);
        return names;
    }
    std::vector<std::uint8_t> ReadBackupFile(const std::string& name) const { return folder.Read(InBackups(name)); }

    TestFolder folder;
    MessageLog log;
    TestClock clock;
};

TEST(BackupName, OnlyTheExactPatternNamesANote) {
    const std::vector<std::pair<std::string, std::optional<NoteSlot>>> cases = {
        {"UNIT1-20261216-024500.DAT", 1},
        {"UNIT0-19991231-235959-2.DAT", 0},
        {"UNIT4-20261216-024500-13.DAT", 4},
        {"UNIT-1-20261216-024500.DAT", -1},
        {"UNIT12-20261216-024500.DAT", 12},
        {"UNIT1-20261216-024500-1.DAT", std::nullopt},
        {"UNIT1-20261216-024500-02.DAT", std::nullopt},
        {"UNIT01-20261216-024500.DAT", std::nullopt},
        {"UNIT1-2026121-024500.DAT", std::nullopt},
        {"UNIT1-20261216-0245000.DAT", std::nullopt},
        {"UNIT1-20261216_024500.DAT", std::nullopt},
        {"UNIT1-2026121x-024500.DAT", std::nullopt},
        {"unit1-20261216-024500.dat", std::nullopt},
        {"UNIT1-20261216-024500.DAT.bak", std::nullopt},
        {"UNIT1-20261216-024500-.DAT", std::nullopt},
        {"UNIT+1-20261216-024500.DAT", std::nullopt},
        {"UNIT1.DAT", std::nullopt},
        {TemporaryName("UNIT1.DAT"), std::nullopt},
        {"UNIT1-20261216-024500-damaged.DAT", std::nullopt},
        {"UNIT1-20261216-024500-damaged-2.DAT", std::nullopt},
        {DamagedNoteName(1, {2026, 12, 16, 2, 45, 0}, 1), std::nullopt},
        {DamagedNoteName(0, {2026, 12, 16, 2, 45, 0}, 3), std::nullopt},
        {"../UNIT1-20261216-024500.DAT", std::nullopt},
        {"", std::nullopt},
        // Dates and times that cannot be.
        {"UNIT1-00000000-000000.DAT", std::nullopt},
        {"UNIT1-20261316-024500.DAT", std::nullopt},
        {"UNIT1-20260016-024500.DAT", std::nullopt},
        {"UNIT1-20261200-024500.DAT", std::nullopt},
        {"UNIT1-20261232-024500.DAT", std::nullopt},
        {"UNIT1-20261131-024500.DAT", std::nullopt},
        {"UNIT1-20270229-024500.DAT", std::nullopt},
        {"UNIT1-21000229-024500.DAT", std::nullopt},
        {"UNIT1-20261216-244500.DAT", std::nullopt},
        {"UNIT1-20261216-026000.DAT", std::nullopt},
        {"UNIT1-20261216-024560.DAT", std::nullopt},
        {"UNIT1-20261216-250000-2.DAT", std::nullopt},
        {"UNIT1-20280229-235959.DAT", 1},
        {"UNIT1-20000229-000000.DAT", 1},
        {"UNIT1-00000101-000000.DAT", 1},
        {"UNIT1-99991231-235959.DAT", 1},
    };
    for (const auto& [name, slot] : cases) EXPECT_EQ(BackupSlot(name), slot) << name;
    EXPECT_EQ(DamagedNoteName(1, {2026, 12, 16, 2, 45, 0}, 1), "UNIT1-20261216-024500-damaged.DAT");
    EXPECT_EQ(DamagedNoteName(-1, {2026, 12, 16, 2, 45, 0}, 2), "UNIT-1-20261216-024500-damaged-2.DAT");
}

// The window shows a backup's time from these parts, never from the name's own digits.
TEST(BackupName, CarriesItsTimeAndNumber) {
    const std::optional<BackupName> numbered = ParseBackupName("UNIT3-20280229-230507-12.DAT");
    ASSERT_TRUE(numbered);
    EXPECT_EQ(BackupTime(*numbered), (LocalTime{2028, 2, 29, 23, 5, 7}));
    EXPECT_EQ(numbered->sequence, 12);
    const std::optional<BackupName> first = ParseBackupName("UNIT0-00000101-000000.DAT");
    ASSERT_TRUE(first);
    EXPECT_EQ(BackupTime(*first), (LocalTime{0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(first->sequence, 1);
}

// A backup's name is made from the local time; a moment the system's calendar cannot hold is said
// to be so, never handed on as a time. Where time_t has 64 bits its largest moment is past every
// calendar; where it has 32 (32-bit Windows), every moment after 1970 is a date, and Windows's
// calendar holds none before.
TEST(LocalClock, SaysWhenTheSystemCannotPutAMomentIntoLocalTime) {
    constexpr std::time_t kNoDate = sizeof(std::time_t) >= 8 ? std::numeric_limits<std::time_t>::max() : -1;
    std::tm parts{};
    EXPECT_TRUE(ToLocalTime(0, parts));
    EXPECT_FALSE(ToLocalTime(kNoDate, parts));
}

TEST_F(BackupTest, SaveKeepsWhatItReplacesUnderTheSavesTime) {
    folder.Write("UNIT1.DAT", PatternImage(1));
    ASSERT_TRUE(SaveOver(1, PatternImage(2)));
    EXPECT_EQ(folder.Entries(kBackups), std::vector<std::string>{"UNIT1-20261216-024500.DAT"});
    EXPECT_EQ(ReadBackupFile("UNIT1-20261216-024500.DAT"), Bytes(PatternImage(1)));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(BackupTest, NoBackupWhenNothingChangesOrTheNewestHoldsIt) {
    folder.Write("UNIT1.DAT", PatternImage(1));
    ASSERT_TRUE(SaveOver(1, PatternImage(1)));
    EXPECT_FALSE(folder.Exists(kBackups));  // an unchanged save does not even make the folder

    ASSERT_TRUE(SaveOver(1, PatternImage(2)));
    // Another program puts the first content back; the newest backup already holds it.
    folder.Write("UNIT1.DAT", PatternImage(1));
    ++clock.now.second;
    ASSERT_TRUE(SaveOver(1, PatternImage(3)));
    EXPECT_EQ(BackupContents(folder), FileContents{Bytes(PatternImage(1))});
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(3)));
}

TEST_F(BackupTest, TakenNamesGetTheNextNumber) {
    folder.Write("UNIT2.DAT", PatternImage(0));
    for (std::uint8_t seed = 1; seed <= 12; ++seed) ASSERT_TRUE(SaveOver(2, PatternImage(seed)));
    const std::vector<std::string> names = Names(2);
    ASSERT_EQ(names.size(), 1 + kNewestBackupsKept);
    EXPECT_EQ(names.front(), "UNIT2-20261216-024500.DAT");
    // -10 and later sort after -9, by number rather than by text; a number freed by pruning (-2,
    // -3) is not given again, so the newest stays last.
    EXPECT_EQ(names[1], "UNIT2-20261216-024500-4.DAT");
    EXPECT_EQ(names.back(), "UNIT2-20261216-024500-12.DAT");
    EXPECT_EQ(ReadBackupFile(names.back()), Bytes(PatternImage(11)));
}

// Past the last number a name carries, the name after it takes the next second of the calendar,
// leap days included. A clock far behind every name, as after it went back, or one that shows no
// real time, leaves the newest's time to go on from.
TEST(BackupName, AfterTheLastNumberComesTheNextSecond) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"UNIT1-20261216-024500-999998.DAT", "UNIT1-20261216-024500-999999.DAT"},
        {"UNIT1-20261216-024500-999999.DAT", "UNIT1-20261216-024501.DAT"},
        {"UNIT1-20261231-235959-999999.DAT", "UNIT1-20270101-000000.DAT"},
        {"UNIT1-20270228-235959-999999.DAT", "UNIT1-20270301-000000.DAT"},
        {"UNIT1-20280228-235959-999999.DAT", "UNIT1-20280229-000000.DAT"},
        {"UNIT1-20261216-025959-999999.DAT", "UNIT1-20261216-030000.DAT"},
        {"UNIT1-20000228-235959-999999.DAT", "UNIT1-20000229-000000.DAT"},
        {"UNIT1-21000228-235959-999999.DAT", "UNIT1-21000301-000000.DAT"},
    };
    const LocalTime behind{2000, 1, 1, 0, 0, 0};
    for (const auto& [newest, expected] : cases) {
        const std::optional<BackupName> next = NextBackupName(1, ParseBackupName(newest), behind);
        ASSERT_TRUE(next) << newest;
        EXPECT_EQ(FormatBackupName(*next), expected) << newest;
        EXPECT_EQ(ParseBackupName(expected), next) << newest;
    }
    EXPECT_EQ(NextBackupName(1, ParseBackupName("UNIT1-99991231-235959-999999.DAT"), behind), std::nullopt);
    const LocalTime unreal{2026, 13, 40, 25, 61, 61};
    const std::optional<BackupName> afterUnreal =
        NextBackupName(1, ParseBackupName("UNIT1-20261216-024500.DAT"), unreal);
    ASSERT_TRUE(afterUnreal);
    EXPECT_EQ(FormatBackupName(*afterUnreal), "UNIT1-20261216-024500-2.DAT");
    EXPECT_EQ(FormatBackupName(NextBackupName(1, std::nullopt, unreal).value()), "UNIT1-00000101-000000.DAT");
}

// A backup made after one with the last number is listed, and so restored and pruned, like any other.
TEST_F(BackupTest, BackupAfterTheLastNumberIsTheNewest) {
    const std::string last = "UNIT1-20261216-024500-999999.DAT";
    std::filesystem::create_directory(folder.At(kBackups));
    folder.Write(kBackups + "/" + last, PatternImage(0));
    folder.Write("UNIT1.DAT", PatternImage(1));

    ASSERT_TRUE(SaveOver(1, PatternImage(2)));
    EXPECT_EQ(Names(1), (std::vector<std::string>{last, "UNIT1-20261216-024501.DAT"}));
    EXPECT_EQ(ReadBackupFile("UNIT1-20261216-024501.DAT"), Bytes(PatternImage(1)));
    const std::optional<Restored> restored = log.Value(AtClock().Restore(1, std::nullopt));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->backup, "UNIT1-20261216-024501.DAT");
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(1)));
}

TEST_F(BackupTest, PruningKeepsTheOldestAndTheNineNewestAndNothingElseIsTouched) {
    const std::vector<std::string> foreign = {"notes.txt", "UNIT1-20261216-024500.DAT.bak", "unit1-20261216-000000.dat",
                                              "UNIT01-20261216-024502.DAT", "UNIT1-2026121-024503.DAT"};
    std::filesystem::create_directory(folder.At(kBackups));
    for (const std::string& name : foreign) folder.Write(InBackups(name), PatternImage(99));
    folder.Write("UNIT1.DAT", PatternImage(0));
    folder.Write("UNIT3.DAT", PatternImage(50));
    ASSERT_TRUE(SaveOver(3, PatternImage(51)));

    constexpr int kSaves = 15;
    for (int save = 1; save <= kSaves; ++save) {
        clock.now.second = save;
        ASSERT_TRUE(SaveOver(1, PatternImage(static_cast<std::uint8_t>(save))));
    }

    std::vector<std::string> kept = Names(1);
    ASSERT_EQ(kept.size(), 1 + kNewestBackupsKept);
    EXPECT_EQ(kept.front(), "UNIT1-20261216-024501.DAT");
    EXPECT_EQ(ReadBackupFile(kept.front()), Bytes(PatternImage(0)));
    for (std::size_t i = 1; i < kept.size(); ++i) {
        const int second = kSaves - static_cast<int>(kNewestBackupsKept) + static_cast<int>(i);
        EXPECT_EQ(kept[i],
                  "UNIT1-20261216-0245" + std::string(second < 10 ? "0" : "") + std::to_string(second) + ".DAT");
        EXPECT_EQ(ReadBackupFile(kept[i]), Bytes(PatternImage(static_cast<std::uint8_t>(second - 1))));
    }
    for (const std::string& name : foreign) EXPECT_EQ(ReadBackupFile(name), Bytes(PatternImage(99))) << name;
    EXPECT_EQ(Names(3), std::vector<std::string>{"UNIT3-20261216-024500.DAT"});
    EXPECT_EQ(folder.Entries(kBackups).size(), foreign.size() + kept.size() + 1);
}

// A name whose date or time cannot be, and a file of a backup's name that is no unit file, never
// take the first state's place: the oldest unit file keeps it through every save, and neither of
// them is pruned. The impossible names are not even listed, nor put back.
TEST_F(BackupTest, FirstStateIsTheOldestRealBackup) {
    const std::vector<std::string> impossible = {"UNIT1-00000000-000000.DAT", "UNIT1-20261316-024500.DAT",
                                                 "UNIT1-20260230-024500.DAT", "UNIT1-20261216-250000.DAT",
                                                 "UNIT1-20261216-026000-2.DAT"};
    const std::string unusable = "UNIT1-20000101-000000.DAT";
    std::filesystem::create_directory(folder.At(kBackups));
    folder.Write(InBackups(impossible.front()), std::vector<std::uint8_t>{});
    for (std::size_t i = 1; i < impossible.size(); ++i) folder.Write(InBackups(impossible[i]), PatternImage(98));
    folder.Write(InBackups(unusable), std::vector<std::uint8_t>(100, 0));
    folder.Write("UNIT1.DAT", PatternImage(0));

    for (int save = 1; save <= 12; ++save) {
        clock.now.second = save;
        ASSERT_TRUE(SaveOver(1, PatternImage(static_cast<std::uint8_t>(save))));
    }
    const std::vector<std::string> names = Names(1);
    for (const std::string& name : impossible) EXPECT_EQ(std::ranges::count(names, name), 0) << name;
    ASSERT_EQ(names.size(), 2 + kNewestBackupsKept);
    EXPECT_EQ(names[0], unusable);
    EXPECT_EQ(ReadBackupFile(unusable), std::vector<std::uint8_t>(100, 0));
    EXPECT_EQ(names[1], "UNIT1-20261216-024501.DAT");
    EXPECT_EQ(ReadBackupFile(names[1]), Bytes(PatternImage(0)));
    EXPECT_EQ(ReadBackupFile(names.back()), Bytes(PatternImage(11)));
    EXPECT_EQ(ReadBackupFile(impossible.front()), std::vector<std::uint8_t>{});
    for (std::size_t i = 1; i < impossible.size(); ++i)
        EXPECT_EQ(ReadBackupFile(impossible[i]), Bytes(PatternImage(98)));
    for (const std::string& name : impossible) {
        log.messages.clear();
        EXPECT_FALSE(log.Value(OpenNotes(folder.path()).Restore(1, name)));
        EXPECT_EQ(log.OnlyText(), test::BackupOfOtherNoteText(name, 1));
    }
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(12)));
}

TEST_F(BackupTest, ListIsByNoteOldestFirst) {
    std::filesystem::create_directory(folder.At(kBackups));
    const std::vector<std::string> written = {"UNIT3-20260101-000000.DAT",   "UNIT1-20261216-024500-10.DAT",
                                              "UNIT1-20261216-024500.DAT",   "UNIT1-20261216-024500-9.DAT",
                                              "UNIT0-20270101-000000.DAT",   "UNIT1-20251231-235959.DAT",
                                              "UNIT1-20261216-024500-2.DAT", "readme.txt"};
    for (const std::string& name : written) folder.Write(InBackups(name), PatternImage(1));

    EXPECT_EQ(Names(1), (std::vector<std::string>{"UNIT1-20251231-235959.DAT", "UNIT1-20261216-024500.DAT",
                                                  "UNIT1-20261216-024500-2.DAT", "UNIT1-20261216-024500-9.DAT",
                                                  "UNIT1-20261216-024500-10.DAT"}));
    const std::vector<BackupFile> all = log.Value(OpenNotes(folder.path()).ListBackups(std::nullopt)).value();
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all.front(), (BackupFile{0, "UNIT0-20270101-000000.DAT"}));
    EXPECT_EQ(all.back(), (BackupFile{3, "UNIT3-20260101-000000.DAT"}));
    EXPECT_TRUE(std::ranges::is_sorted(all, {}, &BackupFile::slot));
    EXPECT_TRUE(Names(2).empty());

    TestFolder empty;
    EXPECT_EQ(log.Value(OpenNotes(empty.path()).ListBackups(std::nullopt)), std::vector<BackupFile>{});
    EXPECT_TRUE(log.messages.empty());
    // A folder that cannot be entered is said to be so, not taken for one without backups.
    EXPECT_EQ(log.Value(Notes::Open(NativeEnvironment(), empty.path() + "/missing")), std::nullopt);
    EXPECT_EQ(log.OnlyText(), test::FolderUnavailableText(empty.path() + "/missing"));
}

TEST_F(BackupTest, FileInThePlaceOfTheBackupFolderStopsTheSave) {
    folder.Write("UNIT1.DAT", PatternImage(1));
    folder.Write(kBackups, std::vector<std::uint8_t>{'x'});
    EXPECT_FALSE(SaveOver(1, PatternImage(2)));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(1)));
    EXPECT_EQ(folder.Read(kBackups), std::vector<std::uint8_t>{'x'});
    EXPECT_EQ(log.OnlyProblem(), NoteProblem::BackupFailed);
    EXPECT_EQ(log.OnlyText(), test::BackupFailedText(1, test::BackupFolderIsFileReason()));
}

TEST_F(BackupTest, BackupLeftHalfMadeByAKilledSaveIsCleanedUp) {
    const std::string leftover = InBackups(TemporaryName("UNIT1.DAT"));
    folder.Write("UNIT1.DAT", PatternImage(1));
    std::filesystem::create_directory(folder.At(kBackups));
    for (const UnitImage& next : {PatternImage(1), PatternImage(2)}) {
        folder.Write(leftover, std::vector<std::uint8_t>(700, 0xEE));
        ASSERT_TRUE(SaveOver(1, next));
        EXPECT_FALSE(folder.Exists(leftover));
    }
    EXPECT_EQ(BackupContents(folder), FileContents{Bytes(PatternImage(1))});
}

// A save puts the backup folder's own name on disk before its swap relies on it. The notes then
// remember that folder, and their later saves flush its name again only once the backup folder is
// another one, even one the system gives the number of the folder that was removed. Windows folders
// have no identity that stays theirs, so there every save flushes it.
TEST_F(BackupTest, BackupFolderNameIsFlushedAgainOnlyForAnotherFolder) {
#ifdef _WIN32
    constexpr bool kKnownAgain = false;
#else
    constexpr bool kKnownAgain = true;
#endif
    folder.Write("UNIT1.DAT", PatternImage(1));
    int flushes = 0;
    test::FaultyFileSystem counting(test::FaultStep::FlushGameFolder, [&flushes](const std::string&) { ++flushes; });
    Notes notes = OpenNotes(folder.path(), counting, clock.Get());
    std::uint8_t pattern = 1;
    const auto flushesOfASave = [&] {
        const int before = flushes;
        const UnitImage next = PatternImage(++pattern);
        EXPECT_TRUE(log.WentThrough(notes.Edit(1, [&next](UnitImage& image) { image = next; })));
        return flushes - before;
    };
    const std::filesystem::path backups = folder.At(kBackups);
    const std::vector<std::pair<const char*, std::function<void()>>> otherFolders = {
        {"moved away", [&] { std::filesystem::rename(backups, folder.At("moved")); }},
        {"removed", [&] { std::filesystem::remove_all(backups); }},
    };

    EXPECT_EQ(flushesOfASave(), 1);
    EXPECT_EQ(flushesOfASave(), kKnownAgain ? 0 : 1);
    for (const auto& [how, replace] : otherFolders) {
        replace();
        std::filesystem::create_directory(backups);
        EXPECT_EQ(flushesOfASave(), 1) << how;
        EXPECT_EQ(flushesOfASave(), kKnownAgain ? 0 : 1) << how;
    }
    EXPECT_EQ(BackupContents(folder).size(), 2u);
}

TEST_F(BackupTest, RestorePutsTheNewestBackBackingUpWhatItReplaces) {
    folder.Write("UNIT1.DAT", PatternImage(1));
    ASSERT_TRUE(SaveOver(1, PatternImage(2)));
    clock.now.minute = 46;
    ASSERT_TRUE(SaveOver(1, PatternImage(3)));

    clock.now.minute = 47;
    ASSERT_TRUE(log.Value(AtClock().Restore(1, std::nullopt)));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
    EXPECT_EQ(Names(1).back(), "UNIT1-20261216-024700.DAT");
    EXPECT_EQ(ReadBackupFile("UNIT1-20261216-024700.DAT"), Bytes(PatternImage(3)));

    // The oldest, by name; the restore itself is undone by restoring the newest.
    clock.now.minute = 48;
    ASSERT_TRUE(log.Value(AtClock().Restore(1, "UNIT1-20261216-024500.DAT")));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(1)));
    clock.now.minute = 49;
    ASSERT_TRUE(log.Value(AtClock().Restore(1, std::nullopt)));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
    EXPECT_TRUE(log.messages.empty());
}

// Each restore that may not go through says why and leaves the note as it was.
TEST_F(BackupTest, RestoreRefusesWhatIsNoUsableBackupOfTheNote) {
    for (const test::RestoreRefusal& refusal : test::RestoreRefusals()) {
        SCOPED_TRACE(refusal.what);
        const TestFolder game;
        game.Write("UNIT1.DAT", PatternImage(1));
        refusal.make(game);
        log.messages.clear();
        EXPECT_FALSE(log.Value(OpenNotes(game.path()).Restore(test::kRefusedNote, refusal.from)));
        EXPECT_EQ(log.OnlyProblem(), refusal.problem);
        EXPECT_EQ(log.OnlyText(), refusal.message);
        EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(PatternImage(1)));
    }
    // A folder of a backup's name is no backup either: unlike a file of the wrong size, it is not
    // even listed.
    std::filesystem::create_directories(folder.At(InBackups("UNIT1-20261216-024502.DAT")));
    folder.Write(InBackups("UNIT1-20261216-024501.DAT"), std::vector<std::uint8_t>(13999, 0));
    EXPECT_EQ(Names(1), std::vector<std::string>{"UNIT1-20261216-024501.DAT"});
}

TEST_F(BackupTest, ReadBackupGivesTheWholeBackupOrLeavesTheImage) {
    folder.Write("UNIT4.DAT", PatternImage(1));
    ASSERT_TRUE(SaveOver(4, PatternImage(2)));
    UnitImage image = PatternImage(9);
    ASSERT_TRUE(log.Into(image, OpenNotes(folder.path()).ReadBackup({4, "UNIT4-20261216-024500.DAT"})));
    EXPECT_EQ(image, PatternImage(1));

    folder.Write(InBackups("UNIT4-20261216-024500.DAT"), std::vector<std::uint8_t>(14001, 0));
    image = PatternImage(9);
    EXPECT_FALSE(log.Into(image, OpenNotes(folder.path()).ReadBackup({4, "UNIT4-20261216-024500.DAT"})));
    EXPECT_EQ(log.OnlyProblem(), NoteProblem::BackupWrongSize);
    EXPECT_EQ(log.OnlyText(), test::BackupWrongSizeText("UNIT4-20261216-024500.DAT", 14001));
    EXPECT_EQ(image, PatternImage(9));
}

// Names keep the order the backups were made in, whatever the clock does: once it went back, a
// backup takes the newest's time with the next number.
TEST_F(BackupTest, ClockGoingBackKeepsTheOrderTheBackupsWereMadeIn) {
    struct Save {
        const char* what;
        LocalTime at;
        const char* name;
    };
    const std::vector<Save> saves = {
        {"first", {2026, 12, 16, 2, 45, 0}, "UNIT1-20261216-024500.DAT"},
        {"an hour back", {2026, 12, 16, 1, 45, 0}, "UNIT1-20261216-024500-2.DAT"},
        {"a day back", {2026, 12, 15, 1, 45, 0}, "UNIT1-20261216-024500-3.DAT"},
        {"past the newest again", {2026, 12, 16, 3, 0, 0}, "UNIT1-20261216-030000.DAT"},
        {"back once more", {2026, 12, 16, 2, 0, 0}, "UNIT1-20261216-030000-2.DAT"},
    };
    folder.Write("UNIT1.DAT", PatternImage(0));
    std::uint8_t seed = 0;
    for (const Save& save : saves) {
        SCOPED_TRACE(save.what);
        clock.now = save.at;
        ASSERT_TRUE(SaveOver(1, PatternImage(++seed)));
        EXPECT_EQ(Names(1).back(), save.name);
        EXPECT_EQ(ReadBackupFile(save.name), Bytes(PatternImage(seed - 1)));
    }

    // The newest is the last one made, so a restore puts back what the last save replaced.
    const std::optional<Restored> restored = log.Value(AtClock().Restore(1, std::nullopt));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->backup, saves.back().name);
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(seed - 1)));

    // Pruning, with the clock going back a day at every save, still keeps the oldest.
    for (int save = 0; save < 12; ++save) {
        --clock.now.day;
        ASSERT_TRUE(SaveOver(1, PatternImage(++seed)));
    }
    const std::vector<std::string> kept = Names(1);
    ASSERT_EQ(kept.size(), 1 + kNewestBackupsKept);
    EXPECT_EQ(kept.front(), saves.front().name);
    EXPECT_EQ(ReadBackupFile(kept.front()), Bytes(PatternImage(0)));
    EXPECT_EQ(ReadBackupFile(kept.back()), Bytes(PatternImage(seed - 1)));
    EXPECT_TRUE(log.messages.empty());
}

// A restore takes the newest backup that would change the note: one cut short after its backup
// finishes when run again, and a second restore undoes the first.
TEST_F(BackupTest, RestoreTakesTheNewestBackupThatChangesTheNote) {
    folder.Write("UNIT1.DAT", PatternImage(1));
    ASSERT_TRUE(SaveOver(1, PatternImage(2)));  // 024500 holds 1
    clock.now.minute = 46;
    ASSERT_TRUE(SaveOver(1, PatternImage(3)));  // 024600 holds 2

    clock.now.minute = 47;
    test::FaultyFileSystem failing(test::FaultStep::CommitReplacement, test::Throws());
    EXPECT_FALSE(log.Value(OpenNotes(folder.path(), failing, clock.Get()).Restore(1, std::nullopt)));
    EXPECT_EQ(log.OnlyText(),
              test::SaveFailedText(1, test::DiskFullReason(test::Utf8FromPath(folder.At("UNIT1.DAT")))));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(3)));
    EXPECT_EQ(ReadBackupFile("UNIT1-20261216-024700.DAT"), Bytes(PatternImage(3)));

    log.messages.clear();
    clock.now.minute = 48;
    std::optional<Restored> restored = log.Value(AtClock().Restore(1, std::nullopt));
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored,
              (Restored{.backup = "UNIT1-20261216-024600.DAT", .changed = true, .content = PatternImage(2)}));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
    // What it replaced was kept by the restore that was cut short.
    EXPECT_EQ(Names(1).back(), "UNIT1-20261216-024700.DAT");

    clock.now.minute = 49;
    restored = log.Value(AtClock().Restore(1, std::nullopt));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->backup, "UNIT1-20261216-024700.DAT");
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(3)));
    EXPECT_TRUE(log.messages.empty());
}

// A backup that holds what the note holds already is put back by writing nothing, and said so.
TEST_F(BackupTest, RestoreOfWhatTheNoteHoldsWritesNothing) {
    folder.Write("UNIT1.DAT", PatternImage(1));
    ASSERT_TRUE(SaveOver(1, PatternImage(2)));
    ++clock.now.minute;
    ASSERT_TRUE(log.Value(AtClock().Restore(1, "UNIT1-20261216-024500.DAT")));
    const auto before = folder.Snapshot();

    ++clock.now.minute;
    std::optional<Restored> restored = log.Value(AtClock().Restore(1, "UNIT1-20261216-024500.DAT"));
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored,
              (Restored{.backup = "UNIT1-20261216-024500.DAT", .changed = false, .content = PatternImage(1)}));
    EXPECT_EQ(folder.Snapshot(), before);

    // Without a name, when every backup holds what the note holds: the newest, and nothing written.
    folder.Write("UNIT1.DAT", PatternImage(2));
    std::filesystem::remove(folder.At(InBackups("UNIT1-20261216-024500.DAT")));
    const auto alike = folder.Snapshot();
    restored = log.Value(AtClock().Restore(1, std::nullopt));
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored,
              (Restored{.backup = "UNIT1-20261216-024600.DAT", .changed = false, .content = PatternImage(2)}));
    EXPECT_EQ(folder.Snapshot(), alike);
    EXPECT_TRUE(log.messages.empty());
}

#ifndef _WIN32
// A backup folder that cannot be opened is said to be so: it is not taken for one without backups,
// and no save goes through without its backup.
TEST_F(BackupTest, UnreadableBackupFolderIsSaidToBeSo) {
    folder.Write("UNIT1.DAT", PatternImage(1));
    ASSERT_TRUE(SaveOver(1, PatternImage(2)));
    const std::string backups = folder.path() + "/" + kBackups;
    const auto denied = folder.DenyAccess(kBackups);

    EXPECT_EQ(log.Value(OpenNotes(folder.path()).ListBackups(1)), std::nullopt);
    EXPECT_EQ(log.OnlyText(), test::FolderUnreadableText(backups));
    log.messages.clear();
    EXPECT_FALSE(log.Value(OpenNotes(folder.path()).Restore(1, std::nullopt)));
    EXPECT_EQ(log.OnlyText(), test::FolderUnreadableText(backups));
    log.messages.clear();
    ++clock.now.second;
    EXPECT_FALSE(SaveOver(1, PatternImage(3)));
    EXPECT_EQ(log.OnlyText(), test::BackupFailedText(1, test::AccessDeniedReason(backups)));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
}

// A pipe, which an open would wait on until another program opened its other end, is never opened:
// it is passed over when the backups are listed or chosen from, and refused when named.
TEST_F(BackupTest, PipeAmongTheBackupsIsNeverWaitedOn) {
    folder.Write("UNIT1.DAT", PatternImage(1));
    ASSERT_TRUE(SaveOver(1, PatternImage(2)));
    const std::string pipe = "UNIT1-29991231-235959.DAT";
    ASSERT_EQ(::mkfifo(folder.At(InBackups(pipe)).c_str(), 0666), 0);

    EXPECT_EQ(Names(1), std::vector<std::string>{"UNIT1-20261216-024500.DAT"});
    ++clock.now.second;
    ASSERT_TRUE(SaveOver(1, PatternImage(3)));
    EXPECT_EQ(ReadBackupFile(Names(1).back()), Bytes(PatternImage(2)));
    EXPECT_FALSE(log.Value(OpenNotes(folder.path()).Restore(1, pipe)));
    EXPECT_EQ(log.OnlyProblem(), NoteProblem::BackupNotAFile);
    EXPECT_EQ(log.OnlyText(), test::BackupNotAFileText(pipe));
    log.messages.clear();
    ++clock.now.second;
    ASSERT_TRUE(log.Value(AtClock().Restore(1, std::nullopt)));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
}
#endif

}  // namespace
}  // namespace velmoria
