// The read of a note for a window that follows it: it shares the file with a program writing it, in
// both directions, takes nothing a writer has only half written, and says nothing of a file it
// cannot read whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "FileSystem.h"
#include "Notes.h"
#include "support/BadUnitFiles.h"
#include "support/FaultyFileSystem.h"
#include "support/HeldFile.h"
#include "support/MessageLog.h"
#include "support/OpenNotes.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

namespace velmoria {
namespace {

using test::Bytes;
using test::MessageLog;
using test::OpenNotes;
using test::PatternImage;
using test::TestFolder;

constexpr NoteSlot kSlot = 1;

class FollowReadTest : public testing::Test {
protected:
    void SetUp() override { folder.Write(NoteFileName(kSlot), note); }

    // The note opened for writing by another program, as the game writes it.
    test::HeldFile GameWriting() const { return {folder.At(NoteFileName(kSlot)), test::Holding::WritingAsFopen}; }

    TestFolder folder;
    MessageLog log;
    const UnitImage note = PatternImage(7);
};

TEST_F(FollowReadTest, ReadsTheNoteWhileAnotherProgramHoldsItForWriting) {
    test::HeldFile writer = GameWriting();
    ASSERT_TRUE(writer.held());
    writer.Write(Bytes(note));
    EXPECT_EQ(OpenNotes(folder.path()).LookToFollow(kSlot), note);

    // The click's load keeps its exclusive open, which the writer refuses.
    UnitImage loaded{};
    EXPECT_FALSE(log.Into(loaded, OpenNotes(folder.path()).Load(kSlot)));
    EXPECT_EQ(log.OnlyText(), test::OpenRefusedText());
}

// While the follow read has the file open, a writer opens it as fopen does, writes, and the file can
// be deleted and made again: the game never waits for the window.
TEST_F(FollowReadTest, FileOpenForTheReadRefusesNoWriter) {
    const std::unique_ptr<GameFolder> game = NativeFileSystem().Enter(folder.path());
    ASSERT_TRUE(game);
    const std::unique_ptr<ReadableFile> reading = game->OpenToLook(NoteFileName(kSlot));
    ASSERT_TRUE(reading);

    {
        test::HeldFile writer = GameWriting();
        EXPECT_TRUE(writer.held());
        writer.Write(Bytes(PatternImage(8)));
    }

    std::error_code removed;
    EXPECT_TRUE(std::filesystem::remove(folder.At(NoteFileName(kSlot)), removed)) << removed.message();
}

// Another program overwriting the note in place, without cutting it first, a part of it at each
// look the read takes at the file (its size, then its content): the read is never taken halfway.
// It gives the new content once two reads in a row agree on it, and nothing from a writer that
// never stops.
class InPlaceWriter {
public:
    InPlaceWriter(const TestFolder& folder, std::vector<UnitImage> contents)
        : path_(folder.At(NoteFileName(kSlot))), contents_(std::move(contents)) {}

    // Writes the next part: parts of each content in turn, then the next content's from its start;
    // after the last content, nothing more unless `endless`.
    void WriteNextPart(bool endless) {
        if (step_ >= contents_.size() * kParts && !endless) return;
        const std::size_t part = step_ % kParts;
        const std::vector<std::uint8_t> bytes = Bytes(contents_[(step_ / kParts) % contents_.size()]);
        const std::size_t from = part * bytes.size() / kParts;
        const std::size_t to = (part + 1) * bytes.size() / kParts;
        std::FILE* file = std::fopen(path_.string().c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fseek(file, static_cast<long>(from), SEEK_SET), 0);
        ASSERT_EQ(std::fwrite(bytes.data() + from, 1, to - from, file), to - from);
        ASSERT_EQ(std::fclose(file), 0);
        ++step_;
    }

private:
    static constexpr std::size_t kParts = 3;
    std::filesystem::path path_;
    std::vector<UnitImage> contents_;
    std::size_t step_ = 0;
};

TEST_F(FollowReadTest, NeverTakesAWriteInPlaceHalfway) {
    const UnitImage written = PatternImage(8);
    InPlaceWriter writer(folder, {written});
    test::FaultyFileSystem writing(test::FaultStep::ReadNote, [&](const std::string&) { writer.WriteNextPart(false); });
    EXPECT_EQ(OpenNotes(folder.path(), writing).LookToFollow(kSlot), written);
}

TEST_F(FollowReadTest, GivesNothingWhileTheWriterNeverStops) {
    InPlaceWriter writer(folder, {PatternImage(8), note});
    test::FaultyFileSystem writing(test::FaultStep::ReadNote, [&](const std::string&) { writer.WriteNextPart(true); });
    EXPECT_EQ(OpenNotes(folder.path(), writing).LookToFollow(kSlot), std::nullopt);
}

// A file being written (still short), missing, or otherwise unreadable gives nothing, and nothing
// is reported: no one clicked.
TEST_F(FollowReadTest, GivesNothingForAFileItCannotReadWhole) {
    folder.Write(NoteFileName(kSlot), std::vector<std::uint8_t>(100, 0x42));
    EXPECT_EQ(OpenNotes(folder.path()).LookToFollow(kSlot), std::nullopt);
    EXPECT_EQ(OpenNotes(folder.path()).LookToFollow(3), std::nullopt);  // missing
    for (const test::BadUnitFile& bad : test::kBadUnitFiles) {
        SCOPED_TRACE(bad.name);
        if (bad.defect == test::Defect::HeldOpen) continue;  // the test above
        std::filesystem::remove_all(folder.At(NoteFileName(kSlot)));
        bad.Make(folder, kSlot);
        EXPECT_EQ(OpenNotes(folder.path()).LookToFollow(kSlot), std::nullopt);
    }
}

}  // namespace
}  // namespace velmoria
