// The save on real disks: symbolic links and owners on POSIX, files held for a moment on Windows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FileError.h"
#include "Notes.h"
#include "support/FaultyFileSystem.h"
#include "support/MessageLog.h"
#include "support/OpenNotes.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"
#include "support/UserTexts.h"

#ifdef _WIN32
#include <windows.h>

#include "Win32Handle.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmoria {
namespace {

namespace fs = std::filesystem;
using test::BackupContents;
using test::Bytes;
using test::FileContents;
using test::MessageLog;
using test::OpenNotes;
using test::PatternImage;
using test::TestFolder;

#ifndef _WIN32

// How UNIT1.DAT in the game folder leads to the real file REAL1.DAT in another folder.
struct LinkCase {
    const char* what;
    std::function<void(const TestFolder& game, const TestFolder& saves)> link;
};

TEST(SafeSaveOnDisk, SymbolicLinkStaysALinkToTheSavedFile) {
    const std::vector<LinkCase> cases = {
        {"absolute", [](const TestFolder& game,
                        const TestFolder& saves) { fs::create_symlink(saves.At("REAL1.DAT"), game.At("UNIT1.DAT")); }},
        {"relative",
         [](const TestFolder& game, const TestFolder& saves) {
             fs::create_symlink(fs::relative(saves.At("REAL1.DAT"), game.At(".")), game.At("UNIT1.DAT"));
         }},
        {"through a second link in the other folder",
         [](const TestFolder& game, const TestFolder& saves) {
             fs::create_symlink("REAL1.DAT", saves.At("LINK1.DAT"));
             fs::create_symlink(saves.At("LINK1.DAT"), game.At("UNIT1.DAT"));
         }},
    };
    for (const LinkCase& linkCase : cases) {
        SCOPED_TRACE(linkCase.what);
        TestFolder game;
        TestFolder saves("saves");
        MessageLog log;
        saves.Write("REAL1.DAT", PatternImage(1));
        linkCase.link(game, saves);
        const fs::path linkTarget = fs::read_symlink(game.At("UNIT1.DAT"));
        const std::vector<std::string> savesBefore = saves.Entries();

        ASSERT_TRUE(log.WentThrough(OpenNotes(game.path()).Save(1, PatternImage(2), PatternImage(1))));

        EXPECT_TRUE(fs::is_symlink(game.At("UNIT1.DAT")));
        EXPECT_EQ(fs::read_symlink(game.At("UNIT1.DAT")), linkTarget);
        EXPECT_EQ(saves.Read("REAL1.DAT"), Bytes(PatternImage(2)));
        EXPECT_EQ(saves.Entries(), savesBefore);  // no replacement left in the real file's folder
        EXPECT_EQ(game.Entries(), (std::vector<std::string>{"UNIT1.DAT", test::kBackups}));
        EXPECT_EQ(BackupContents(game), FileContents{Bytes(PatternImage(1))});
        EXPECT_TRUE(log.messages.empty());
    }
}

TEST(SafeSaveOnDisk, OwnerAndGroupAreKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TestFolder game;
    MessageLog log;
    game.Write("UNIT1.DAT", PatternImage(1));
    constexpr uid_t kOwner = 4321;
    constexpr gid_t kGroup = 8765;
    ASSERT_EQ(::chown(game.At("UNIT1.DAT").c_str(), kOwner, kGroup), 0);

    ASSERT_TRUE(log.WentThrough(OpenNotes(game.path()).Save(1, PatternImage(2), PatternImage(1))));
    struct stat st {};
    ASSERT_EQ(::stat(game.At("UNIT1.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
}

#else

// The swap of a replacement already written beside UNIT1.DAT, while another program holds the file
// (a handle with no sharing): for `held` from the moment the swap begins, so that the hold and the
// swap's patience start together however slowly the test runs, or, with no `held`, until the swap
// has returned.
void SwapWhileHeld(const TestFolder& game, std::optional<std::chrono::milliseconds> held) {
    std::promise<void> swapBegins;
    test::FaultyFileSystem watched(test::FaultStep::CommitReplacement,
                                   [&swapBegins](const std::string&) { swapBegins.set_value(); });
    const std::unique_ptr<GameFolder> folder = watched.Enter(game.path());
    ASSERT_TRUE(folder);
    // With no hold, nothing is checked: the swap waits for the holder alone.
    const std::unique_ptr<Replacement> replacement = folder->Replace("UNIT1.DAT", nullptr, {});
    replacement->Write(PatternImage(2));
    replacement->Flush();
    replacement->Close();

    std::shared_ptr<void> holder = game.HoldExclusively("UNIT1.DAT");
    std::thread release;
    if (held) {
        auto releaseOnceTheSwapBegan = [&holder, held, begun = swapBegins.get_future()] {
            begun.wait();
            std::this_thread::sleep_for(*held);
            holder.reset();
        };
        release = std::thread(std::move(releaseOnceTheSwapBegan));
    }
    try {
        replacement->Commit();
    } catch (...) {
        if (release.joinable()) release.join();
        holder.reset();
        throw;
    }
    if (release.joinable()) release.join();
}

// A holder that lets go well within the swap's patience.
constexpr auto kHeldForAMoment = kHeldSwapPatience * 3 / 20;

TEST(SafeSaveOnDisk, SwapWaitsForAFileHeldForAMoment) {
    TestFolder game;
    game.Write("UNIT1.DAT", PatternImage(1));
    SwapWhileHeld(game, kHeldForAMoment);
    EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
    EXPECT_EQ(game.Entries(), std::vector<std::string>{"UNIT1.DAT"});
}

// Another program that comes for the note file while the save is about to swap: it opens the file
// with no access, which the save's exclusive handle lets it do and which stops a swap, then waits
// until the save lets go, takes the file exclusively, holds it for a moment, writes `writes` when
// there is something to write, and lets go. The game writing a note does as much.
class Holder {
public:
    Holder(const TestFolder& game, std::optional<UnitImage> writes)
        : path_(game.At("UNIT1.DAT")), writes_(std::move(writes)) {}
    ~Holder() { Join(); }

    // Comes for the file; the save holds it still.
    void Come() {
        present_.Reset(::CreateFileW(path_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
        if (!present_) throw std::runtime_error("the holder cannot open the note");
        thread_ = std::thread([this] { Hold(); });
    }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    void Hold() {
        Win32Handle held;
        while (!held) {
            held.Reset(
                ::CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            if (!held) ::Sleep(1);
        }
        std::this_thread::sleep_for(kHeldForAMoment);
        if (writes_) {
            DWORD put = 0;
            ::WriteFile(held.get(), writes_->data(), static_cast<DWORD>(writes_->size()), &put, nullptr);
        }
        held.Reset();
        present_.Reset();
    }

    fs::path path_;
    std::optional<UnitImage> writes_;
    Win32Handle present_;
    std::thread thread_;
};

// Windows lets go of the note file right before the swap. A program that writes the file in that
// gap is not overwritten: the save stops and says the file changed. One that only reads it delays
// the save, which then goes through.
TEST(SafeSaveOnDisk, SwapAfterAnotherProgramHeldTheFileGoesOnlyOverWhatWasLoaded) {
    struct Case {
        const char* what;
        std::optional<UnitImage> holderWrites;
        bool saved;
        UnitImage endsAs;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"a holder that writes", PatternImage(3), false, PatternImage(3), {test::ChangedOnDiskText(1)}},
        {"a holder that reads", std::nullopt, true, PatternImage(2), {}},
    };
    for (const Case& holderCase : cases) {
        SCOPED_TRACE(holderCase.what);
        TestFolder game;
        MessageLog log;
        game.Write("UNIT1.DAT", PatternImage(1));
        Holder holder(game, holderCase.holderWrites);
        test::FaultyFileSystem coming(test::FaultStep::CommitReplacement,
                                      [&holder](const std::string&) { holder.Come(); });

        EXPECT_EQ(log.WentThrough(OpenNotes(game.path(), coming).Save(1, PatternImage(2), PatternImage(1))),
                  holderCase.saved);
        holder.Join();
        std::vector<std::string> texts;
        for (const NoteMessage& message : log.messages) texts.push_back(message.text);
        EXPECT_EQ(texts, holderCase.messages);
        EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(holderCase.endsAs));
        EXPECT_EQ(game.Entries(), (std::vector<std::string>{"UNIT1.DAT", std::string(kBackupFolder)}));
        EXPECT_EQ(BackupContents(game), FileContents{Bytes(PatternImage(1))});
    }
}

TEST(SafeSaveOnDisk, SwapGivesUpOnAFileHeldForLong) {
    TestFolder game;
    game.Write("UNIT1.DAT", PatternImage(1));
    try {
        SwapWhileHeld(game, std::nullopt);
        ADD_FAILURE() << "the swap went through a file held all along";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.kind() == FileErrorKind::SharingViolation || error.kind() == FileErrorKind::AccessDenied)
            << error.what();
    }
    EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(PatternImage(1)));
    EXPECT_EQ(game.Entries(), std::vector<std::string>{"UNIT1.DAT"});
}

#endif

}  // namespace
}  // namespace velmoria
