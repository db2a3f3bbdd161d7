// The game's own emulator, DOSBox, running beside the built velmoria-cli on the same game folder, as
// a player has the game open while notes are changed: which of the command line's changes the game
// reads at once and which only after RESCAN, and a save that DOSBox writes over while it runs.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "ChildProcess.h"
#include "ProgramRunner.h"
#include "support/CaseName.h"
#include "support/DosBox.h"
#include "support/PollUntil.h"
#include "support/TestFolder.h"
#include "support/UserTexts.h"

namespace velmoria::cli::test {
namespace {

namespace fs = std::filesystem;
using velmoria::test::Bytes;
using velmoria::test::DosBox;
using velmoria::test::kBackups;
using velmoria::test::TestFolder;

const UnitImage kListed = WithFlags(1, {{{true, false}, {false, false}, {false, true}, {false, false}}});
// What the game writes over the note, from D: of DOSBox.
const UnitImage kGameSave = WithFlags(2, {{{false, true}, {true, true}, {false, false}, {true, false}}});
constexpr const char* kGameSaveName = "GAME1.DAT";

// tools/setup.sh installs it there.
constexpr const char* kStrace = "/usr/bin/strace";

Outcome Cli(const TestFolder& game, Words words) { return RunProgram(InFolder(std::move(words), game.path())); }

void Set(const TestFolder& game, const std::string& change) {
    ASSERT_EQ(Cli(game, {"set", "--note", "1", change}).status, 0);
}

void Restore(const TestFolder& game) { ASSERT_EQ(Cli(game, {"restore", "--note", "1"}).status, 0); }

void Remove(const TestFolder& game) { ASSERT_TRUE(fs::remove(game.At("UNIT1.DAT"))); }

std::optional<std::vector<std::uint8_t>> NoteBytes(const TestFolder& game) {
    if (!game.Exists("UNIT1.DAT")) return std::nullopt;
    return game.Read("UNIT1.DAT");
}

// A change the command line makes to note 1 while DOSBox runs, after DOSBox listed the game folder
// with the note as `before` left it.
struct CachingCase {
    const char* name;
    std::function<void(const TestFolder&)> before;
    std::function<void(const TestFolder&)> meanwhile;
    bool readWithoutRescan;
};

const auto kNothing = [](const TestFolder&) {};
const auto kBackedUp = [](const TestFolder& game) { Set(game, "cavalry.ground=on"); };

const CachingCase kCachingCases[] = {
    {"SavedBySet", kNothing, [](const TestFolder& game) { Set(game, "swordsmen.air=on"); }, true},
    {"RestoredOverByRestore", kBackedUp, Restore, true},
    {"DeletedThenMadeAgainByRestore", kBackedUp,
     [](const TestFolder& game) {
         Remove(game);
         Restore(game);
     },
     true},
    {"MissingWhenListedThenMadeByRestore",
     [](const TestFolder& game) {
         kBackedUp(game);
         Remove(game);
     },
     Restore, false},
};

class DosBoxCaching : public testing::TestWithParam<CachingCase> {
protected:
    TestFolder game;
};

// DOSBox reads the note, by COPY, right after the change and again after RESCAN; what it read is
// compared with the host's bytes.
TEST_P(DosBoxCaching, ReadsTheNoteAsTheHostHasIt) {
    const CachingCase& change = GetParam();
    game.Write("UNIT1.DAT", kListed);
    change.before(game);
    const std::optional<std::vector<std::uint8_t>> listed = NoteBytes(game);

    const DosBox::Commands wait = DosBox::AwaitSignal("CHANGED");
    const DosBox::Commands rescan = DosBox::RescanGameFolder();
    DosBox::Commands commands = {"DIR C:\\", DosBox::Report("LISTED")};
    commands.insert(commands.end(), wait.begin(), wait.end());
    commands.push_back("COPY C:\\UNIT1.DAT BEFORE.DAT");
    commands.insert(commands.end(), rescan.begin(), rescan.end());
    commands.push_back("COPY C:\\UNIT1.DAT AFTER.DAT");
    commands.push_back(DosBox::Report("READ"));
    const DosBox dosbox(game, commands);
    ASSERT_TRUE(dosbox.AwaitReport("LISTED"));

    change.meanwhile(game);
    const std::optional<std::vector<std::uint8_t>> now = NoteBytes(game);
    ASSERT_TRUE(now.has_value());
    ASSERT_NE(now, listed);
    dosbox.Signal("CHANGED");
    ASSERT_TRUE(dosbox.AwaitReport("READ"));

    EXPECT_EQ(dosbox.Read("BEFORE.DAT"), change.readWithoutRescan ? now : std::nullopt);
    EXPECT_EQ(dosbox.Read("AFTER.DAT"), now);
}

INSTANTIATE_TEST_SUITE_P(Changes, DosBoxCaching, testing::ValuesIn(kCachingCases),
                         velmoria::test::CaseName<CachingCase>);

// Where a save stops while DOSBox writes the note: the first of its flushes, right after it read
// the note to check it, or the last one before it swaps the new content in.
enum class Flush { First, LastBeforeSwap };

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SaveBesideDosBox : public testing::TestWithParam<Flush> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kStrace)) << kStrace << " is missing: tools/setup.sh installs strace";
        game.Write("UNIT1.DAT", kListed);
    }

    // The save's command under strace, with `options` of strace's own before it.
    static std::vector<std::string> TracedSave(const TestFolder& folder, std::vector<std::string> options) {
        // LeakSanitizer cannot run under a tracer; the sanitized build's other checks still do.
        options.insert(options.begin(), {"-f", "-o", Log(folder), "-E", "ASAN_OPTIONS=detect_leaks=0"});
        options.insert(options.end(),
                       {ProgramPath().string(), "set", "--dir", folder.path(), "--note", "1", "swordsmen.air=on"});
        return options;
    }

    static std::string Log(const TestFolder& folder) { return folder.path() + ".strace"; }

    // How many flushes the same save makes before its swap, counted on a save of a twin of the
    // game folder.
    int FlushesBeforeSwap() const {
        const TestFolder twin;
        twin.Write("UNIT1.DAT", kListed);
        const ChildResult traced =
            RunToEnd(kStrace, TracedSave(twin, {"-e", "trace=fsync,renameat,renameat2"}), velmoria::test::kDosBoxLimit);
        EXPECT_EQ(traced.ending.exitCode, 0) << traced.err;
        std::istringstream lines(ReadText(Log(twin)));
        fs::remove(Log(twin));
        const std::regex swap(R"(renameat2?\(\d+, "[^"]+", \d+, "UNIT1\.DAT".*= 0$)");
        int flushes = 0;
        for (std::string line; std::getline(lines, line);) {
            if (std::regex_search(line, swap)) return flushes;
            if (line.find("fsync(") != std::string::npos) ++flushes;
        }
        ADD_FAILURE() << "the save never swapped the note in";
        return 0;
    }

    // Waits until strace has stopped the save; its process id, or 0 when it never stopped.
    pid_t AwaitStopped() const {
        const std::regex stopped(R"(^(\d+) +--- stopped by SIGSTOP ---)");
        pid_t pid = 0;
        const auto stoppedInTheLog = [&] {
            std::istringstream lines(ReadText(Log(game)));
            std::smatch match;
            for (std::string line; std::getline(lines, line);) {
                if (!std::regex_search(line, match, stopped)) continue;
                pid = std::stoi(match[1]);
                return true;
            }
            return false;
        };
        return velmoria::test::PollUntil(stoppedInTheLog, velmoria::test::kDosBoxLimit, std::chrono::milliseconds(10))
                   ? pid
                   : 0;
    }

    TestFolder game;
};

// The game writes the note with DOSBox's COPY (truncate, then write, in place, taking no lock) while
// the save is held still at one of its flushes, strace stopping it there until DOSBox reports the
// copy done: the save finds the change before its swap and writes nothing over it.
TEST_P(SaveBesideDosBox, CopyLandingBeforeTheSwapIsKeptAndTheSaveRefused) {
    const int stopAt = GetParam() == Flush::First ? 1 : FlushesBeforeSwap();
    ASSERT_GT(stopAt, 0);

    const DosBox::Commands wait = DosBox::AwaitSignal("WRITE");
    DosBox::Commands commands = {"DIR C:\\", DosBox::Report("READY")};
    commands.insert(commands.end(), wait.begin(), wait.end());
    commands.push_back(std::string("COPY ") + kGameSaveName + " C:\\UNIT1.DAT");
    commands.push_back(DosBox::Report("WRITTEN"));
    const DosBox dosbox(game, commands, {{kGameSaveName, Bytes(kGameSave)}});
    ASSERT_TRUE(dosbox.AwaitReport("READY"));

    const std::string inject = "inject=fsync:signal=SIGSTOP:when=" + std::to_string(stopAt);
    ChildProcess save(kStrace, TracedSave(game, {"-e", "trace=fsync", "-e", inject}),
                      {.workingFolder = {}, .out = Output::Capture, .err = Output::Capture});
    const pid_t stopped = AwaitStopped();
    ASSERT_NE(stopped, 0) << ReadText(Log(game));
    dosbox.Signal("WRITE");
    const bool written = dosbox.AwaitReport("WRITTEN");
    ::kill(stopped, SIGCONT);
    ASSERT_TRUE(written);
    const std::optional<ChildEnding> ending = save.Wait(velmoria::test::kDosBoxLimit);
    fs::remove(Log(game));
    ASSERT_TRUE(ending.has_value());

    EXPECT_EQ(ending->exitCode, 1);
    EXPECT_EQ(save.CapturedError(), ErrorLines({velmoria::test::CliChangedOnDiskText(1)}));
    EXPECT_EQ(game.Read("UNIT1.DAT"), Bytes(kGameSave));
    // The backup made before the swap stays, and no temporary file does.
    EXPECT_EQ(game.Entries(), (std::vector<std::string>{"UNIT1.DAT", kBackups}));
    EXPECT_EQ(velmoria::test::ExpectOnlyBackupsOf(game, 1, {kListed}), (velmoria::test::BackupCount{1, 0}));
}

std::string FlushName(const testing::TestParamInfo<Flush>& tested) {
    return tested.param == Flush::First ? "TheFirstFlush" : "TheLastFlushBeforeTheSwap";
}
INSTANTIATE_TEST_SUITE_P(Flushes, SaveBesideDosBox, testing::Values(Flush::First, Flush::LastBeforeSwap), FlushName);

}  // namespace
}  // namespace velmoria::cli::test
