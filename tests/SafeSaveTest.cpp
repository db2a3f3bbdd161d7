// A save that fails at any step leaves the unit file as it was. The only thing it may leave beside
// the file is the backup folder, holding nothing but a whole backup of that same content.
#include <gtest/gtest.h>

#include "Backups.h"
#include "FileError.h"
#include "NoteFile.h"
#include "support/FaultyFileSystem.h"
#include "support/MessageLog.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

namespace velmoria {
namespace {

using test::Bytes;
using test::FaultStep;
using test::FaultyFileSystem;
using test::MessageLog;
using test::PatternImage;
using test::TestFolder;

const std::string kBackups(kBackupFolder);

// What a save that fails at a step leaves.
enum class Outcome {
    ReadFails,      // thrown before anything is written
    BackupFails,    // nothing written, and said so
    SaveFails,      // the backup made, the file untouched, and said so
    SwapNotFlushed  // said after the swap: the file holds the new content, the backup the old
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
            return Outcome::SaveFails;
        case FaultStep::FlushSwap:
            return Outcome::SwapNotFlushed;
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

// Every file in the backup folder is a backup of note 1 holding `content`; returns how many.
std::size_t ExpectOnlyBackupsOf(const TestFolder& folder, const UnitImage& content) {
    if (!folder.Exists(kBackups)) return 0;
    const std::vector<std::string> names = folder.Entries(kBackups);
    for (const std::string& name : names) {
        EXPECT_EQ(BackupSlot(name), 1) << name;
        EXPECT_EQ(folder.Read(kBackups + "/" + name), Bytes(content)) << name;
    }
    return names.size();
}

void ExpectNothingSavedMessages(const MessageLog& log, NoteProblem problem) {
    ASSERT_EQ(log.messages.size(), 2u);
    for (const NoteMessage& message : log.messages) {
        EXPECT_EQ(message.problem, problem);
        EXPECT_NE(message.text.find("何も保存していません"), std::string::npos) << message.text;
        EXPECT_NE(message.text.find("ディスクがいっぱいです"), std::string::npos) << message.text;
    }
}

class SafeSaveTest : public testing::TestWithParam<test::FaultStepInfo> {};

TEST_P(SafeSaveTest, FailureLeavesOneWholeContentAndNoStrayFile) {
    const FaultStep step = GetParam().step;
    TestFolder folder;
    MessageLog log;
    const UnitImage original = PatternImage(1);
    folder.Write("UNIT1.DAT", original);
    FaultyFileSystem failing(step, test::Throws());
    const auto save = [&] { return SaveSlot(folder.path(), 1, PatternImage(2), original, log.Sink(), failing); };
    const auto flipOneBit = [](UnitImage& image) { image[25] ^= 1; };
    const auto edit = [&] { return EditSlot(folder.path(), 1, flipOneBit, log.Sink(), failing); };

    UnitImage current = original;
    switch (OutcomeOf(step)) {
        case Outcome::ReadFails:
            EXPECT_THROW(save(), FileError);
            EXPECT_THROW(edit(), FileError);
            EXPECT_TRUE(log.messages.empty());
            EXPECT_FALSE(folder.Exists(kBackups));
            break;
        case Outcome::BackupFails: {
            EXPECT_FALSE(save());
            EXPECT_FALSE(edit());
            ExpectNothingSavedMessages(log, NoteProblem::BackupFailed);
            // A backup already named stays, and the second save relies on it; a folder the failed
            // save made goes again while it is empty.
            const bool named = step == FaultStep::FlushBackupFolder || step == FaultStep::FlushGameFolder;
            EXPECT_EQ(ExpectOnlyBackupsOf(folder, original), named ? 1u : 0u);
            EXPECT_EQ(folder.Exists(kBackups), named);
            break;
        }
        case Outcome::SaveFails:
            EXPECT_FALSE(save());
            EXPECT_FALSE(edit());
            ExpectNothingSavedMessages(log, NoteProblem::SaveFailed);
            // The backup was made before the swap failed, and only once: the second save found it.
            EXPECT_EQ(ExpectOnlyBackupsOf(folder, original), 1u);
            break;
        case Outcome::SwapNotFlushed:
            EXPECT_FALSE(save());
            ASSERT_EQ(log.messages.size(), 1u);
            EXPECT_EQ(log.messages.front().problem, NoteProblem::SwapNotFlushed);
            EXPECT_NE(log.messages.front().text.find("ディスクがいっぱいです"), std::string::npos);
            current = PatternImage(2);
            EXPECT_EQ(ExpectOnlyBackupsOf(folder, original), 1u);
            break;
    }

    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(current));
    for (const std::string& name : folder.Entries()) EXPECT_TRUE(name == "UNIT1.DAT" || name == kBackups) << name;
    if (folder.Exists(kBackups)) {
        for (const std::string& name : folder.Entries(kBackups)) EXPECT_TRUE(BackupSlot(name)) << name;
    }

    // The file is released again: the next save goes through.
    log.messages.clear();
    ASSERT_TRUE(SaveSlot(folder.path(), 1, PatternImage(3), current, log.Sink()));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(3)));
}

std::string StepName(const testing::TestParamInfo<test::FaultStepInfo>& info) { return std::string(info.param.name); }

INSTANTIATE_TEST_SUITE_P(EveryStep, SafeSaveTest, testing::ValuesIn(test::kFaultSteps), StepName);

// Right before the swap, the backup is already there under its final name, whole.
TEST(SafeSave, BackupIsInPlaceBeforeTheSwap) {
    TestFolder folder;
    MessageLog log;
    const UnitImage original = PatternImage(1);
    folder.Write("UNIT1.DAT", original);
    std::vector<std::string> seenAtSwap;
    FaultyFileSystem watching(FaultStep::CommitReplacement,
                              [&](const std::string&) { seenAtSwap = folder.Entries(kBackups); });

    ASSERT_TRUE(SaveSlot(folder.path(), 1, PatternImage(2), original, log.Sink(), watching,
                         [] { return LocalTime{2026, 12, 16, 2, 45, 0}; }));
    EXPECT_EQ(seenAtSwap, std::vector<std::string>{"UNIT1-20261216-024500.DAT"});
    EXPECT_EQ(ExpectOnlyBackupsOf(folder, original), 1u);
}

TEST(SafeSave, ReplacementLeftByAnInterruptedSaveIsCleanedUp) {
    TestFolder folder;
    MessageLog log;
    folder.Write("UNIT3.DAT", PatternImage(1));
    folder.Write(ReplacementName("UNIT3.DAT"), std::vector<std::uint8_t>(500, 0xEE));

    ASSERT_TRUE(SaveSlot(folder.path(), 3, PatternImage(2), PatternImage(1), log.Sink()));
    EXPECT_EQ(folder.Read("UNIT3.DAT"), Bytes(PatternImage(2)));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"UNIT3.DAT", kBackups}));
}

}  // namespace
}  // namespace velmoria
