// The save on real disks: symbolic links and owners on POSIX, files held for a moment on Windows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "Backups.h"
#include "FileError.h"
#include "NoteFile.h"
#include "support/MessageLog.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

#ifndef _WIN32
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

        ASSERT_TRUE(SaveSlot(game.path(), 1, PatternImage(2), PatternImage(1), log.Sink()));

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

    ASSERT_TRUE(SaveSlot(game.path(), 1, PatternImage(2), PatternImage(1), log.Sink()));
    struct stat st {};
    ASSERT_EQ(::stat(game.At("UNIT1.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
}

#else

// The swap of a replacement already written beside UNIT1.DAT, while another program holds the file
// (a handle with no sharing) for `held`.
void SwapWhileHeldFor(const TestFolder& game, std::chrono::milliseconds held) {
    const std::unique_ptr<Folder> folder = NativeFileSystem().Enter(game.path());
    ASSERT_TRUE(folder);
    std::unique_ptr<ReplacementFile> out = folder->CreateReplacement("UNIT1.DAT");
    out->Write(PatternImage(2));
    out->Flush();
    out->Close();
    out.reset();

    std::shared_ptr<void> holder = game.HoldExclusively("UNIT1.DAT");
    std::thread release([&holder, held] {
        std::this_thread::sleep_for(held);
        holder.reset();
    });
    try {
        folder->CommitReplacement("UNIT1.DAT", nullptr);
    } catch (...) {
        release.join();
        folder->DiscardReplacement("UNIT1.DAT");
        throw;
    }
    release.join();
}

// A holder that lets go well within the swap's patience, and one that holds on well past it.
constexpr auto kHeldForAMoment = kHeldSwapPatience * 3 / 20;
constexpr auto kHeldForLong = kHeldSwapPatience * 7 / 4;

TEST(SafeSaveOnDisk, SwapWaitsForAFileHeldForAMoment) {
    TestFolder game;
    game.Write("UNIT1.DAT", PatternImage(1));
    SwapWhileHeldFor(game, kHeldForAMoment);
    EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(PatternImage(2)));
    EXPECT_EQ(game.Entries(), std::vector<std::string>{"UNIT1.DAT"});
}

TEST(SafeSaveOnDisk, SwapGivesUpOnAFileHeldForLong) {
    TestFolder game;
    game.Write("UNIT1.DAT", PatternImage(1));
    try {
        SwapWhileHeldFor(game, kHeldForLong);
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
