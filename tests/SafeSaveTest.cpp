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

bool IsBackupStep(FaultStep step) { return step >= FaultStep::MakeBackupFolder; }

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

class SafeSaveTest : public testing::TestWithParam<FaultStep> {};

TEST_P(SafeSaveTest, FailureLeavesTheOldContentAndNoStrayFile) {
    TestFolder folder;
    MessageLog log;
    const UnitImage original = PatternImage(1);
    folder.Write("UNIT1.DAT", original);
    FaultyFileSystem failing(GetParam(), test::Throws());
    const auto save = [&] { return SaveSlot(folder.path(), 1, PatternImage(2), original, log.Sink(), failing); };
    const auto flipOneBit = [](UnitImage& image) { image[25] ^= 1; };
    const auto edit = [&] { return EditSlot(folder.path(), 1, flipOneBit, log.Sink(), failing); };

    if (IsBackupStep(GetParam())) {
        // A backup that cannot be made stops the save before it writes anything, and says so.
        EXPECT_FALSE(save());
        EXPECT_FALSE(edit());
        ASSERT_EQ(log.messages.size(), 2u);
        for (const NoteMessage& message : log.messages) {
            EXPECT_EQ(message.problem, NoteProblem::BackupFailed);
            EXPECT_NE(message.text.find("何も保存していません"), std::string::npos) << message.text;
            EXPECT_NE(message.text.find("ディスクがいっぱいです"), std::string::npos) << message.text;
        }
    } else {
        EXPECT_THROW(save(), FileError);
        EXPECT_THROW(edit(), FileError);
        EXPECT_TRUE(log.messages.empty());
        // The backup was made before the swap failed, and only once: the second save found it.
        EXPECT_EQ(ExpectOnlyBackupsOf(folder, original), 1u);
    }

    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(original));
    for (const std::string& name : folder.Entries()) EXPECT_TRUE(name == "UNIT1.DAT" || name == kBackups) << name;
    ExpectOnlyBackupsOf(folder, original);

    // The file is released again: the next save goes through.
    log.messages.clear();
    ASSERT_TRUE(SaveSlot(folder.path(), 1, PatternImage(3), original, log.Sink()));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(3)));
    EXPECT_GE(ExpectOnlyBackupsOf(folder, original), 1u);
}

std::string StepName(const testing::TestParamInfo<FaultStep>& step) {
    return std::string(test::FaultStepName(step.param));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SafeSaveTest,
                         testing::Values(FaultStep::CreateReplacement, FaultStep::WriteReplacement,
                                         FaultStep::FlushReplacement, FaultStep::CloseReplacement,
                                         FaultStep::CommitReplacement, FaultStep::MakeBackupFolder,
                                         FaultStep::CreateBackup, FaultStep::WriteBackup, FaultStep::FlushBackup,
                                         FaultStep::CloseBackup, FaultStep::RenameBackup, FaultStep::FlushBackupFolder),
                         StepName);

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
