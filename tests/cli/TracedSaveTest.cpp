// The POSIX file layer's own order, as the kernel sees it: the built program saves under strace,
// and the calls it makes on the game folder are checked. Each file's data is flushed before the
// file is renamed; before the note's file is swapped, the backup's name (or that of a damaged
// file's kept content), the backup folder's name and whatever else was renamed or made is flushed;
// the swap itself is flushed after, and the last call before it reads the note's file once more. A
// missing note's file is made by a rename that replaces nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>  // renameat2

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Backups.h"
#include "ProgramRunner.h"
#include "ChildProcess.h"
#include "support/TestFolder.h"
#include "support/TracedCalls.h"

namespace velmoria::cli::test {
namespace {

using velmoria::test::FindCall;
using velmoria::test::kBackups;
using velmoria::test::TestFolder;

constexpr std::chrono::seconds kRunLimit{60};
// tools/setup.sh installs it there.
constexpr const char* kStrace = "/usr/bin/strace";

// Whether the kernel and the file system under the temporary folder rename without replacing
// (renameat2 with RENAME_NOREPLACE), as the file layer names a backup where they do. Elsewhere it
// links and unlinks instead, calls this test does not follow.
bool RenamesWithoutReplacing() {
#ifdef RENAME_NOREPLACE
    const TestFolder probe("rename");
    probe.Write("from", std::vector<std::uint8_t>{});
    return ::renameat2(AT_FDCWD, probe.At("from").c_str(), AT_FDCWD, probe.At("to").c_str(), RENAME_NOREPLACE) == 0;
#else
    return false;
#endif
}

// One call on the game folder's files: what it did, on which path (and for a rename, to which).
struct Call {
    std::string what;  // read, write, fsync, rename or mkdir
    std::string path;
    std::string to;
    std::string flags{};  // a rename's
};

// The calls in an strace -y log that name `root` or anything under it.
std::vector<Call> CallsUnder(const std::string& log, const std::string& root) {
    // strace -y prints a descriptor with its path: 5</game/velmoria-backup>.
    const std::string fd = "\\d+<(" + root + "[^>]*)>";
    const std::regex access("^(?:\\d+ +)?(p?read(?:64)?|write|fsync)\\(" + fd + "[,)]");
    const std::regex rename("^(?:\\d+ +)?renameat2?\\(" + fd + ", \"([^\"]+)\", " + fd + ", \"([^\"]+)\"(.*)= 0$");
    const std::regex mkdir("^(?:\\d+ +)?mkdirat\\(" + fd + ", \"([^\"]+)\".*= 0$");
    std::vector<Call> calls;
    std::istringstream lines(log);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, match, access)) {
            const std::string what = match[1].str().find("read") == std::string::npos ? match[1].str() : "read";
            calls.push_back({what, match[2], {}});
        } else if (std::regex_search(line, match, rename)) {
            calls.push_back(
                {"rename", match[1].str() + "/" + match[2].str(), match[3].str() + "/" + match[4].str(), match[5]});
        } else if (std::regex_search(line, match, mkdir)) {
            calls.push_back({"mkdir", match[1].str() + "/" + match[2].str(), {}});
        }
    }
    return calls;
}

std::string FolderOf(const std::string& path) { return velmoria::test::FolderOf(path, '/'); }

// What the calls break of the order a save keeps. A save that relies on nothing kept, as the
// restore of a missing note, need not flush the backup folder.
std::vector<std::string> OrderBroken(const std::vector<Call>& calls, const std::string& game, bool keeps = true) {
    std::vector<std::string> broken;
    const std::string unit = game + "/UNIT1.DAT";
    const std::size_t swap = FindCall(calls, 0, [&](const Call& c) { return c.what == "rename" && c.to == unit; });
    if (swap == calls.size()) return {"the note's file was never swapped"};
    const auto flushedBetween = [&](const std::string& path, std::size_t after, std::size_t before) {
        return FindCall(calls, after, [&](const Call& c) { return c.what == "fsync" && c.path == path; }) < before;
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call& call = calls[i];
        if (call.what == "rename") {
            std::size_t lastWrite = i;
            for (std::size_t j = 0; j < i; ++j) {
                if (calls[j].what == "write" && calls[j].path == call.path) lastWrite = j;
            }
            if (lastWrite == i || !flushedBetween(call.path, lastWrite, i))
                broken.push_back(call.path + " renamed unflushed");
        }
        if ((call.what == "rename" || call.what == "mkdir") && i < swap &&
            !flushedBetween(FolderOf(call.path), i, swap)) {
            broken.push_back(call.path + "'s new name not flushed before the swap");
        }
    }
    // The backup relied on may have been named by an earlier run: both folders are flushed anyway.
    const std::size_t lastBackupChange = [&] {
        std::size_t last = 0;
        for (std::size_t i = 0; i < swap; ++i) {
            if (calls[i].what == "rename" && FolderOf(calls[i].path) == game + "/" + kBackups) last = i;
        }
        return last;
    }();
    for (const std::string& folder : {game + "/" + kBackups, game}) {
        if (keeps && !flushedBetween(folder, lastBackupChange, swap)) {
            broken.push_back(folder + " not flushed before the swap");
        }
    }
    if (!flushedBetween(game, swap, calls.size())) broken.push_back("the swap was not flushed");
    return broken;
}

class TracedSave : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kStrace)) << kStrace << " is missing: tools/setup.sh installs strace";
        if (!RenamesWithoutReplacing()) {
            GTEST_SKIP() << "this system has no rename without replace (renameat2 with RENAME_NOREPLACE) in "
                         << std::filesystem::temp_directory_path() << ", whose calls this test checks";
        }
        // The folder by its real path, as strace -y prints descriptors.
        game = std::filesystem::canonical(folder.At(".")).string();
        folder.Write("UNIT1.DAT", WithFlags(1, {}));
    }

    // Runs `set` on note 1 under strace; returns the calls on the game folder.
    std::vector<Call> TracedSet(const std::string& change) { return Traced({"set", "--note", "1", change}); }

    // Runs the command on the game folder under strace; returns the calls on the game folder.
    std::vector<Call> Traced(std::vector<std::string> command) {
        const std::string log = game + ".strace";
        // LeakSanitizer cannot run under a tracer; the sanitized build's other checks still do.
        std::vector<std::string> arguments = {
            "-f",
            "-y",
            "-o",
            log,
            "-E",
            "ASAN_OPTIONS=detect_leaks=0",
            "-e",
            "trace=read,pread64,write,fsync,fdatasync,renameat,renameat2,rename,mkdirat",
            ProgramPath().string()};
        command.insert(command.begin() + 1, {"--dir", game});
        arguments.insert(arguments.end(), command.begin(), command.end());
        const velmoria::ChildResult result = velmoria::RunToEnd(kStrace, arguments, kRunLimit);
        EXPECT_EQ(result.ending.exitCode, 0) << result.err;
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(log);
        return CallsUnder(text, game);
    }

    static std::size_t Count(const std::vector<Call>& calls, const std::string& what) {
        return static_cast<std::size_t>(std::ranges::count(calls, what, &Call::what));
    }

    TestFolder folder;
    std::string game;
};

TEST_F(TracedSave, FirstSaveFlushesEachNameBeforeTheSwap) {
    const std::vector<Call> calls = TracedSet("swordsmen.air=on");
    EXPECT_EQ(Count(calls, "mkdir"), 1u);
    EXPECT_EQ(Count(calls, "rename"), 2u);  // the backup, then the note's file
    const std::vector<std::string> broken = OrderBroken(calls, game);
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
}

// No lock keeps the game out, so the save reads the note once more after its last flush, right
// before the swap: a write the game made up to there is not replaced.
TEST_F(TracedSave, ReadsTheNoteAgainRightBeforeTheSwap) {
    const std::vector<Call> calls = TracedSet("swordsmen.air=on");
    const std::string unit = game + "/UNIT1.DAT";
    const std::size_t swap = FindCall(calls, 0, [&](const Call& c) { return c.what == "rename" && c.to == unit; });
    ASSERT_LT(swap, calls.size());
    ASSERT_GT(swap, 0u);
    EXPECT_EQ(calls[swap - 1].what, "read");
    EXPECT_EQ(calls[swap - 1].path, unit);
}

TEST_F(TracedSave, SaveRelyingOnAnEarlierBackupFlushesItsFoldersFirst) {
    ASSERT_FALSE(TracedSet("swordsmen.air=on").empty());
    // Another program puts the first content back: the newest backup holds it already, so this
    // save names no backup of its own, as a save run again after a kill would not.
    folder.Write("UNIT1.DAT", WithFlags(1, {}));
    const std::vector<Call> calls = TracedSet("cavalry.air=on");
    EXPECT_EQ(Count(calls, "rename"), 1u);
    const std::vector<std::string> broken = OrderBroken(calls, game);
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
}

// A restore over a note cut short keeps its content as a save keeps a backup, before the swap.
TEST_F(TracedSave, RestoreOverANoteCutShortFlushesWhatItKeptBeforeTheSwap) {
    ASSERT_FALSE(TracedSet("swordsmen.air=on").empty());
    folder.Write("UNIT1.DAT", std::vector<std::uint8_t>(100, 0x01));
    const std::vector<Call> calls = Traced({"restore", "--note", "1"});
    EXPECT_EQ(Count(calls, "rename"), 2u);  // the kept content, then the note's file
    const std::vector<std::string> broken = OrderBroken(calls, game);
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
}

// A missing note's file is made by a rename that would not replace a file made meanwhile.
TEST_F(TracedSave, RestoreOfAMissingNoteRenamesWithoutReplacing) {
    ASSERT_FALSE(TracedSet("swordsmen.air=on").empty());
    std::filesystem::remove(folder.At("UNIT1.DAT"));
    const std::vector<Call> calls = Traced({"restore", "--note", "1"});
    ASSERT_EQ(Count(calls, "rename"), 1u);
    const Call& made = *std::ranges::find(calls, "rename", &Call::what);
    EXPECT_EQ(made.to, game + "/UNIT1.DAT");
    EXPECT_NE(made.flags.find("RENAME_NOREPLACE"), std::string::npos) << made.flags;
    const std::vector<std::string> broken = OrderBroken(calls, game, false);
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
}

}  // namespace
}  // namespace velmoria::cli::test
