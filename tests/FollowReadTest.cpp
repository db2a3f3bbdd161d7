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
#include "support/MessageLog.h"
#include "support/OpenNotes.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace velmoria {
namespace {

using test::Bytes;
using test::MessageLog;
using test::OpenNotes;
using test::PatternImage;
using test::TestFolder;

constexpr NoteSlot kSlot = 1;

// Another program that holds the note open for writing as it writes it: on Windows a handle that
// shares reading and writing, as the C runtime's fopen opens; elsewhere a descriptor with an
// exclusive lock, as this program's own save holds it.
class Writer {
public:
    explicit Writer(const TestFolder& folder) {
#ifdef _WIN32
        handle_ = ::CreateFileW(folder.At(NoteFileName(kSlot)).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        open_ = handle_ != INVALID_HANDLE_VALUE;
#else
        fd_ = ::open(folder.At(NoteFileName(kSlot)).c_str(), O_RDWR | O_CLOEXEC);
        open_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
#endif
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
#else
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    bool open() const { return open_; }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    bool open_ = false;
};

class FollowReadTest : public testing::Test {
protected:
    void SetUp() override { folder.Write(NoteFileName(kSlot), note); }

    TestFolder folder;
    MessageLog log;
    const UnitImage note = PatternImage(7);
};

TEST_F(FollowReadTest, ReadsTheNoteWhileAnotherProgramHoldsItForWriting) {
    const Writer writer(folder);
    ASSERT_TRUE(writer.open());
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
        const Writer writer(folder);
        EXPECT_TRUE(writer.open());
    }
    std::FILE* file = std::fopen(folder.At(NoteFileName(kSlot)).string().c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    const std::vector<std::uint8_t> rewritten = Bytes(PatternImage(8));
    EXPECT_EQ(std::fwrite(rewritten.data(), 1, rewritten.size(), file), rewritten.size());
    EXPECT_EQ(std::fclose(file), 0);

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
