// A save that fails at any step leaves the unit file as it was, with nothing beside it.
#include <gtest/gtest.h>

#include "FileError.h"
#include "NoteFile.h"
#include "support/TestFolder.h"

namespace velmoria {
namespace {

using test::Bytes;
using test::MessageLog;
using test::PatternImage;
using test::TestFolder;

enum class Step { CreateReplacement, Write, Flush, Close, Commit };

// The native file system, failing at one chosen step of the save as a full disk would.
class FailingFileSystem final : public FileSystem {
public:
    explicit FailingFileSystem(Step failAt) : failAt_(failAt) {}

    std::unique_ptr<Folder> Enter(const std::string& path) override {
        std::unique_ptr<Folder> real = NativeFileSystem().Enter(path);
        return real ? std::make_unique<FailingFolder>(std::move(real), failAt_) : nullptr;
    }

private:
    static void FailIf(bool fail) {
        if (fail) throw FileError(FileErrorKind::DiskFull, "injected", 0);
    }

    class FailingReplacement final : public ReplacementFile {
    public:
        FailingReplacement(std::unique_ptr<ReplacementFile> real, Step failAt)
            : real_(std::move(real)), failAt_(failAt) {}
        void Write(std::span<const std::uint8_t> bytes) override {
            // A write that fails part-way has already put some of the bytes down.
            if (failAt_ == Step::Write) real_->Write(bytes.first(bytes.size() / 2));
            FailIf(failAt_ == Step::Write);
            real_->Write(bytes);
        }
        void Flush() override {
            FailIf(failAt_ == Step::Flush);
            real_->Flush();
        }
        void Close() override {
            FailIf(failAt_ == Step::Close);
            real_->Close();
        }

    private:
        std::unique_ptr<ReplacementFile> real_;
        Step failAt_;
    };

    class FailingFolder final : public Folder {
    public:
        FailingFolder(std::unique_ptr<Folder> real, Step failAt) : real_(std::move(real)), failAt_(failAt) {}
        std::string FullPath(std::string_view name) const override { return real_->FullPath(name); }
        EntryInfo Inspect(std::string_view name) override { return real_->Inspect(name); }
        std::unique_ptr<HeldFile> OpenExclusive(std::string_view name) override {
            return real_->OpenExclusive(name);
        }
        std::unique_ptr<ReplacementFile> CreateReplacement(std::string_view name) override {
            FailIf(failAt_ == Step::CreateReplacement);
            return std::make_unique<FailingReplacement>(real_->CreateReplacement(name), failAt_);
        }
        void CommitReplacement(std::string_view name, std::unique_ptr<HeldFile> target) override {
            FailIf(failAt_ == Step::Commit);
            real_->CommitReplacement(name, std::move(target));
        }
        void DiscardReplacement(std::string_view name) noexcept override { real_->DiscardReplacement(name); }

    private:
        std::unique_ptr<Folder> real_;
        Step failAt_;
    };

    Step failAt_;
};

std::string StepName(const testing::TestParamInfo<Step>& step) {
    constexpr const char* kNames[] = {"CreateReplacement", "Write", "Flush", "Close", "Commit"};
    return kNames[static_cast<int>(step.param)];
}

class SafeSaveTest : public testing::TestWithParam<Step> {};

TEST_P(SafeSaveTest, FailureLeavesTheOldContentAndNoStrayFile) {
    TestFolder folder;
    MessageLog log;
    const UnitImage original = PatternImage(1);
    folder.Write("UNIT1.DAT", original);
    FailingFileSystem failing(GetParam());

    EXPECT_THROW(SaveSlot(folder.path(), 1, PatternImage(2), original, log.Sink(), failing), FileError);
    EXPECT_THROW(EditSlot(folder.path(), 1, [](UnitImage& image) { image[25] ^= 1; }, log.Sink(), failing),
                 FileError);

    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(original));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"UNIT1.DAT"});
    EXPECT_TRUE(log.messages.empty());

    // The file is released again: the next save goes through.
    ASSERT_TRUE(SaveSlot(folder.path(), 1, PatternImage(3), original, log.Sink()));
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(PatternImage(3)));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SafeSaveTest,
                         testing::Values(Step::CreateReplacement, Step::Write, Step::Flush, Step::Close,
                                         Step::Commit),
                         StepName);

TEST(SafeSave, ReplacementLeftByAnInterruptedSaveIsCleanedUp) {
    TestFolder folder;
    MessageLog log;
    folder.Write("UNIT3.DAT", PatternImage(1));
    folder.Write(ReplacementName("UNIT3.DAT"), std::vector<std::uint8_t>(500, 0xEE));

    ASSERT_TRUE(SaveSlot(folder.path(), 3, PatternImage(2), PatternImage(1), log.Sink()));
    EXPECT_EQ(folder.Read("UNIT3.DAT"), Bytes(PatternImage(2)));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"UNIT3.DAT"});
}

}  // namespace
}  // namespace velmoria
