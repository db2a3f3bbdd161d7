// A save that fails at any step leaves the unit file as it was. The only thing it may leave beside
// the file is the backup folder, holding nothing but a whole backup of that same content.
#include <gtest/gtest.h>

#include "FileError.h"
#include "Notes.h"
#include "support/CaseName.h"
#include "support/FaultyFileSystem.h"
#include "support/FixedClock.h"
#include "support/MessageLog.h"
#include "support/OpenNotes.h"
#include "support/OtherProgram.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"
#include "support/UserTexts.h"

namespace velmoria {
namespace {

using test::BackupCount;
using test::Bytes;
using test::ExpectOnlyBackupsOf;
using test::FaultStep;
using test::FaultyFileSystem;
using test::kBackups;
using test::MessageLog;
using test::OpenNotes;
using test::PatternImage;
using test::TestFolder;

// What a save that fails at a step leaves.
enum class Outcome {
    ReadFails,      // thrown before anything is written
    BackupUnread,   // saved: a backup that cannot be read is none the save relies on, and it makes its own
    BackupFails,    // nothing written, and said so
    SaveFails,      // the backup made, the file untouched, and said so
    SwapNotFlushed  // saved all the same, and said so: the file holds the new content, the backup the old
};

Outcome OutcomeOf(FaultStep step) {
    switch (step) {
        case FaultStep::ReadNote:
            return Outcome::ReadFails;
        case FaultStep::CreateReplacement:
        case FaultStep::WriteReplacement:
        case FaultStep::FlushReplacement:
        case FaultStep::CloseReplacement:
        case FaultStep::CommitReplacement:
        case FaultStep::ReadBeforeSwap:
            return Outcome::SaveFails;
        case FaultStep::FlushSwap:
            return Outcome::SwapNotFlushed;
        case FaultStep::ReadBackup:
            return Outcome::BackupUnread;
        case FaultStep::MakeBackupFolder:
        case FaultStep::ListBackupFolder:
        case FaultStep::CreateBackup:
        case FaultStep::WriteBackup:
        case FaultStep::FlushBackup:
        case FaultStep::CloseBackup:
        case FaultStep::RenameBackup:
        case FaultStep::FlushBackupFolder:
        case FaultStep::FlushGameFolder:
            return Outcome::BackupFails;
    }
    return Outcome::ReadFails;
}

// Each of `runs` failed runs met its fault and said, as a `problem`, the text `textOf` gives for the
// path the fault named.
void ExpectEachSaid(std::size_t runs, const MessageLog& log, const std::vector<std::string>& faulted,
                    NoteProblem problem, std::string (*textOf)(NoteSlot, std::string_view)) {
    ASSERT_EQ(faulted.size(), runs);
    ASSERT_EQ(log.messages.size(), runs) << log.Texts();
    for (std::size_t i = 0; i < runs; ++i) {
        EXPECT_EQ(log.messages[i].problem, problem);
        EXPECT_EQ(log.messages[i].text, textOf(1, test::DiskFullReason(faulted[i])));
    }
}

// `count` backups, none of them half-made.
BackupCount Backups(std::size_t count) { return {count, 0}; }

class SafeSaveTest : public testing::TestWithParam<test::FaultStepInfo> {};

TEST_P(SafeSaveTest, FailureLeavesOneWholeContentAndNoStrayFile) {
    const FaultStep step = GetParam().step;
    TestFolder folder;
    MessageLog log;
    const UnitImage original = PatternImage(1);
    folder.Write("UNIT1.DAT", original);
    // The paths the faults named, which the messages give with the failure.
    std::vector<std::string> faulted;
    const test::Fault throws = test::Throws(FileErrorKind::DiskFull);
    FaultyFileSystem failing(step, [&](const std::string& path) {
        faulted.push_back(path);
        throws(path);
    });
    const auto save = [&] {
        return log.WentThrough(OpenNotes(folder.path(), failing).Save(1, PatternImage(2), original));
    };
    const auto flipOneBit = [](UnitImage& image) { image[25] ^= 1; };
    const auto edit = [&] { return log.WentThrough(OpenNotes(folder.path(), failing).Edit(1, flipOneBit)); };

    UnitImage current = original;
    switch (OutcomeOf(step)) {
        case Outcome::ReadFails:
            EXPECT_THROW(save(), FileError);
            EXPECT_THROW(edit(), FileError);
            EXPECT_TRUE(log.messages.empty());
            EXPECT_FALSE(folder.Exists(kBackups));
            break;
        case Outcome::BackupUnread:
            // The first save finds no backup to read; the edit after it reads the first's, in vain.
            EXPECT_TRUE(save());
            EXPECT_TRUE(edit());
            EXPECT_TRUE(log.messages.empty()) << log.Texts();
            ASSERT_EQ(faulted.size(), 1u);
            EXPECT_NE(faulted.front().find(std::string(kBackups)), std::string::npos) << faulted.front();
            current = PatternImage(2);
            current[25] ^= 1;
            EXPECT_EQ(ExpectOnlyBackupsOf(folder, 1, {original, PatternImage(2)}), Backups(2));
            break;
        case Outcome::BackupFails: {
            EXPECT_FALSE(save());
            EXPECT_FALSE(edit());
            ExpectEachSaid(2, log, faulted, NoteProblem::BackupFailed, test::BackupFailedText);
            // A backup already named stays, and the second save relies on it; a folder the failed
            // save made goes again while it is empty.
            const bool named = step == FaultStep::FlushBackupFolder || step == FaultStep::FlushGameFolder;
            EXPECT_EQ(ExpectOnlyBackupsOf(folder, 1, {original}), Backups(named ? 1 : 0));
            EXPECT_EQ(folder.Exists(kBackups), named);
            break;
        }
        case Outcome::SaveFails:
            EXPECT_FALSE(save());
            EXPECT_FALSE(edit());
            ExpectEachSaid(2, log, faulted, NoteProblem::SaveFailed, test::SaveFailedText);
            // The backup was made before the swap failed, and only once: the second save found it.
            EXPECT_EQ(ExpectOnlyBackupsOf(folder, 1, {original}), Backups(1));
            break;
        case Outcome::SwapNotFlushed: {
            // Each went through and holds its new content; what could not be confirmed on disk is
            // said beside it, so that no one saves again to undo it.
            const NoteResult<Saved> saved = OpenNotes(folder.path(), failing).Save(1, PatternImage(2), original);
            ASSERT_TRUE(saved.has_value()) << saved.message().text;
            const NoteResult<Edited> edited = OpenNotes(folder.path(), failing).Edit(1, flipOneBit);
            ASSERT_TRUE(edited.has_value()) << edited.message().text;
            current = PatternImage(2);
            current[25] ^= 1;
            EXPECT_EQ(edited->content, current);
            for (const std::optional<NoteMessage>& unconfirmed : {saved->unconfirmed, edited->unconfirmed}) {
                ASSERT_TRUE(unconfirmed.has_value());
                log.messages.push_back(*unconfirmed);
            }
            ExpectEachSaid(2, log, faulted, NoteProblem::SwapNotFlushed, test::SwapNotFlushedText);
            EXPECT_EQ(ExpectOnlyBackupsOf(folder, 1, {original, PatternImage(2)}), Backups(2));
            break;
        }
    }

    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(current));
    for (const std::string& name : folder.Entries()) EXPECT_TRUE(name == "UNIT1.DAT" || name == kBackups) << name;
    if (folder.Exists(kBackups)) {
        for (const std::string& name : folder.Entries(kBackups)) EXPECT_TRUE(BackupSlot(name)) << name;
    }

    // The file is released again: the next save goes through.
    log.messages.clear();
    ASSERT_TRUE(log.WentThrough(OpenNotes(folder.path()).Save(1, PatternImage(3), current)));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(3)));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SafeSaveTest, testing::ValuesIn(test::kFaultSteps),
                         test::CaseName<test::FaultStepInfo>);

// Another program that takes no lock (the game in DOSBox) writes the note at a step between the
// save's read and its swap: the save swaps nothing in and says the file changed, the other program's
// content stays in the file, and the backup of what the save read stays too.
struct WriteMidSave {
    test::FaultStepInfo step;
    test::OtherWrite how;
};

class WriteMidSaveTest : public testing::TestWithParam<WriteMidSave> {};

TEST_P(WriteMidSaveTest, IsKeptAndTheSaveSaysTheFileChanged) {
    TestFolder folder;
    MessageLog log;
    const UnitImage original = PatternImage(1);
    const UnitImage written = PatternImage(5);
    folder.Write("UNIT1.DAT", original);
    int writes = 0;
    FaultyFileSystem writing(GetParam().step.step, [&](const std::string&) {
        if (writes++ == 0) test::WriteAsOtherProgram(folder, "UNIT1.DAT", written, GetParam().how);
    });

    EXPECT_FALSE(log.WentThrough(OpenNotes(folder.path(), writing).Save(1, PatternImage(2), original)));
    // Reached: once at most steps, at a read's size and again at its content.
    ASSERT_GE(writes, 1);
    EXPECT_EQ(log.OnlyText(), test::ChangedOnDiskText(1));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(written));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"UNIT1.DAT", kBackups}));
    EXPECT_EQ(ExpectOnlyBackupsOf(folder, 1, {original}), Backups(1));
}

// Every step from the save's read to its swap, with the other program writing in place; and the
// last, right before the swap, with it putting a new file in the note's place. On Windows no program
// can rename over a file held without sharing, and under Wine the hold is checked through its own
// handle, so that case is left to POSIX.
std::vector<WriteMidSave> WritesMidSave() {
    std::vector<WriteMidSave> cases;
    for (const test::FaultStepInfo& step : test::kFaultSteps) {
        // A save reads the note before these, and finds no backup to read.
        if (step.step == FaultStep::ReadNote || step.step == FaultStep::FlushSwap ||
            step.step == FaultStep::ReadBackup) {
            continue;
        }
        cases.push_back({step, test::OtherWrite::InPlace});
    }
#ifndef _WIN32
    cases.push_back({test::kFaultSteps[static_cast<std::size_t>(FaultStep::CommitReplacement)],
                     test::OtherWrite::NewFileInItsPlace});
#endif
    return cases;
}

std::string WriteName(const testing::TestParamInfo<WriteMidSave>& info) {
    const bool inPlace = info.param.how == test::OtherWrite::InPlace;
    return std::string(info.param.step.name) + (inPlace ? "InPlace" : "NewFileInItsPlace");
}

INSTANTIATE_TEST_SUITE_P(EveryStepBeforeTheSwap, WriteMidSaveTest, testing::ValuesIn(WritesMidSave()), WriteName);

// Right before the swap, the backup is already there under its final name, whole.
TEST(SafeSave, BackupIsInPlaceBeforeTheSwap) {
    TestFolder folder;
    MessageLog log;
    const UnitImage original = PatternImage(1);
    folder.Write("UNIT1.DAT", original);
    std::vector<std::string> seenAtSwap;
    FaultyFileSystem watching(FaultStep::CommitReplacement,
                              [&](const std::string&) { seenAtSwap = folder.Entries(kBackups); });

    ASSERT_TRUE(log.WentThrough(OpenNotes(folder.path(), watching, test::SaveTime).Save(1, PatternImage(2), original)));
    EXPECT_EQ(seenAtSwap, std::vector<std::string>{"UNIT1-20261216-024500.DAT"});
    EXPECT_EQ(ExpectOnlyBackupsOf(folder, 1, {original}), Backups(1));
}

TEST(SafeSave, ReplacementLeftByAnInterruptedSaveIsCleanedUp) {
    TestFolder folder;
    MessageLog log;
    folder.Write("UNIT3.DAT", PatternImage(1));
    folder.Write(TemporaryName("UNIT3.DAT"), std::vector<std::uint8_t>(500, 0xEE));

    ASSERT_TRUE(log.WentThrough(OpenNotes(folder.path()).Save(3, PatternImage(2), PatternImage(1))));
    EXPECT_EQ(folder.Read("UNIT3.DAT"), Bytes(PatternImage(2)));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"UNIT3.DAT", kBackups}));
}

}  // namespace
}  // namespace velmoria
