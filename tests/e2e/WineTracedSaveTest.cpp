// The Windows file layer's own order, as the system sees it: the built velmoria-cli runs under Wine's
// trace of every call it makes into the system's DLLs (WINEDEBUG=+relay), and its calls on the game
// folder are checked. Each moved file was flushed after its last write; the swap replaces and writes
// through, a backup's move never replaces; every moved file is flushed under its new name, and every
// folder whose names changed is flushed, before the swap relies on them; the hold on the note ends
// right before the swap, right after a last read of the note through it; the swap is flushed after
// it, and only then are old backups removed.
//
// Wine writes the trace of a program it starts to the standard error of the program that started
// it, that is, this test's own: its ctest command sends that to the file VELMORIA_WINE_TRACE names.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Backups.h"
#include "ChildProcess.h"
#include "FileSystem.h"
#include "support/Paths.h"
#include "support/TestFolder.h"
#include "support/TracedCalls.h"
#include "support/UnitFiles.h"

namespace velmoria::test {
namespace {

namespace fs = std::filesystem;

// Every call traced takes Wine a line of text; 32-bit Wine may run under an emulator.
constexpr std::chrono::minutes kRunLimit{5};
const std::string kBackups(kBackupFolder);

// One call on a file or folder, as the program named it.
struct Call {
    std::string what;  // read, write, flush, close, move, mkdir or delete
    std::string path;
    std::string to = {};  // a move's new name
    DWORD flags = 0;      // a move's flags
    bool folder = false;  // a handle of a folder (a flush of its names)
    bool shared = true;   // a handle that lets other programs open the file too
};

// A call in the trace: "pid:tid:Call KERNEL32.Name(args) ret=..." and its "...:Ret  KERNEL32.Name()
// retval=... ret=...". Numbers are hexadecimal, strings L"..." with backslashes doubled; a 32-bit
// argument may carry junk in the upper half of its 64-bit slot.
const std::regex kCallLine(R"(^[0-9a-f]+:[0-9a-f]+:Call (?:KERNEL32|KERNELBASE)\.(\w+)\((.*)\) ret=[0-9a-f]+$)");
const std::regex kRetLine(R"(^[0-9a-f]+:[0-9a-f]+:Ret  (?:KERNEL32|KERNELBASE)\.(\w+)\(\) retval=([0-9a-f]+) ret=)");
const std::regex kStringArgument(R"--(L"((?:[^"\\]|\\.)*)")--");

DWORD Low32(const std::string& hex) { return static_cast<DWORD>(std::stoull(hex, nullptr, 16) & 0xFFFFFFFFu); }

std::vector<std::string> Arguments(const std::string& list) {
    std::vector<std::string> arguments;
    std::string current;
    bool inString = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (inString && c == '\\' && i + 1 < list.size()) {
            current += c;
            current += list[++i];
            continue;
        }
        if (c == '"') inString = !inString;
        if (c == ',' && !inString) {
            arguments.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    arguments.push_back(current);
    return arguments;
}

// The text of an argument "0012ff00 L\"...\"", its escapes undone.
std::string StringOf(const std::string& argument) {
    std::smatch match;
    if (!std::regex_search(argument, match, kStringArgument)) return {};
    std::string text;
    const std::string escaped = match[1];
    for (std::size_t i = 0; i < escaped.size(); ++i) text += escaped[i] == '\\' ? escaped[++i] : escaped[i];
    return text;
}

// The functions whose calls are kept, by the name the trace gives them: those on an open handle, and
// those on a path.
struct Function {
    std::string_view name;
    std::string_view what;
};
constexpr std::array<Function, 4> kHandleCalls = {
    {{"ReadFile", "read"}, {"WriteFile", "write"}, {"FlushFileBuffers", "flush"}, {"CloseHandle", "close"}}};
constexpr std::array<Function, 2> kPathCalls = {{{"CreateDirectoryW", "mkdir"}, {"DeleteFileW", "delete"}}};

template <std::size_t N>
std::optional<std::string> Verb(const std::array<Function, N>& functions, const std::string& name) {
    const auto found = std::ranges::find(functions, name, &Function::name);
    if (found == functions.end()) return std::nullopt;
    return std::string(found->what);
}

// The calls on files and folders that a trace records, once each has returned successfully.
class TraceReader {
public:
    // Reads one line of the trace of one process.
    void Line(const std::string& line) {
        std::smatch match;
        if (std::regex_search(line, match, kCallLine)) {
            pending_.push_back({match[1], Arguments(match[2])});
        } else if (std::regex_search(line, match, kRetLine)) {
            // Calls nest (a call into KERNEL32 may make others); the return closes the newest of its name.
            const auto open = std::find_if(pending_.rbegin(), pending_.rend(),
                                           [&](const Pending& pending) { return pending.name == match[1].str(); });
            if (open == pending_.rend()) return;
            Returned(*open, match[2]);
            pending_.erase(std::next(open).base(), pending_.end());
        }
    }
    std::vector<Call> calls;
    std::vector<std::string> functions;  // every function called, in order

private:
    struct Pending {
        std::string name;
        std::vector<std::string> arguments;
    };
    struct Opened {
        std::string path;
        bool folder;
        bool shared;
    };

    void Returned(const Pending& call, const std::string& retval) {
        functions.push_back(call.name);
        const std::vector<std::string>& a = call.arguments;
        const DWORD result = Low32(retval);
        if (call.name == "CreateFileW") {
            const bool folder = (Low32(a[5]) & FILE_FLAG_BACKUP_SEMANTICS) != 0;
            if (result != 0xFFFFFFFFu) handles_[result] = {StringOf(a[0]), folder, Low32(a[2]) != 0};
            return;
        }
        if (result == 0) return;  // it failed
        if (const std::optional<std::string> what = Verb(kHandleCalls, call.name)) {
            const auto handle = handles_.find(Low32(a[0]));
            if (handle == handles_.end()) return;
            calls.push_back({*what, handle->second.path, {}, 0, handle->second.folder, handle->second.shared});
            if (*what == "close") handles_.erase(handle);
        } else if (const std::optional<std::string> on = Verb(kPathCalls, call.name)) {
            calls.push_back({*on, StringOf(a[0])});
        } else if (call.name == "MoveFileExW") {
            calls.push_back({"move", StringOf(a[0]), StringOf(a[1]), Low32(a[2])});
        }
    }
    std::vector<Pending> pending_;
    std::map<DWORD, Opened> handles_;
};

std::string FolderOf(const std::string& path) { return velmoria::test::FolderOf(path, '\\'); }

// What the calls of one save in `game`, the game folder, break of the order a save keeps on Windows.
class OrderCheck {
public:
    OrderCheck(const std::vector<Call>& calls, const std::string& game)
        : calls_(calls), game_(game), note_(game + "\\UNIT1.DAT"), backups_(game + "\\" + kBackups) {}

    std::vector<std::string> Broken() {
        swap_ = Find(0, [&](const Call& c) { return c.what == "move" && c.to == note_; });
        if (swap_ == calls_.size()) return {"the note's file was never swapped"};
        if (calls_[swap_].flags != (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            broken_.push_back("the swap's flags are " + std::to_string(calls_[swap_].flags));
        }
        for (std::size_t i = 0; i < calls_.size(); ++i) {
            if (calls_[i].what == "move" || calls_[i].what == "mkdir") CheckNamed(i);
        }
        CheckFoldersBeforeSwap();
        CheckHold();
        CheckAfterSwap();
        return broken_;
    }

private:
    template <typename Match>
    std::size_t Find(std::size_t from, Match match) const {
        return FindCall(calls_, from, match);
    }
    bool FlushedBetween(const std::string& path, bool folder, std::size_t after, std::size_t before) const {
        const auto flush = [&](const Call& c) { return c.what == "flush" && c.path == path && c.folder == folder; };
        return Find(after, flush) < before;
    }

    // A move or a new folder: flushed, under its new name and in its folder's names, before anything
    // relies on it; a moved file flushed after its last write; only the swap replaces.
    void CheckNamed(std::size_t i) {
        const Call& call = calls_[i];
        const std::size_t reliedOnBy = i < swap_ ? swap_ : calls_.size();
        if (!FlushedBetween(FolderOf(call.path), true, i, reliedOnBy))
            broken_.push_back(call.path + "'s folder unflushed");
        if (call.what == "mkdir") return;
        if (i != swap_ && call.flags != MOVEFILE_WRITE_THROUGH) {
            broken_.push_back(call.path + " moved with the flags " + std::to_string(call.flags));
        }
        std::size_t lastWrite = i;
        for (std::size_t j = 0; j < i; ++j) {
            if (calls_[j].what == "write" && calls_[j].path == call.path) lastWrite = j;
        }
        if (lastWrite == i || !FlushedBetween(call.path, false, lastWrite, i))
            broken_.push_back(call.path + " moved unflushed");
        if (!FlushedBetween(call.to, false, i, reliedOnBy))
            broken_.push_back(call.to + " unflushed under its new name");
    }

    // The backup relied on may have been named by an earlier run: both folders are flushed anyway.
    void CheckFoldersBeforeSwap() {
        std::size_t lastBackupChange = 0;
        for (std::size_t i = 0; i < swap_; ++i) {
            const bool named = calls_[i].what == "move" && FolderOf(calls_[i].to) == backups_;
            if (named || (calls_[i].what == "mkdir" && calls_[i].path == backups_)) lastBackupChange = i;
        }
        for (const std::string& folder : {backups_, game_}) {
            if (!FlushedBetween(folder, true, lastBackupChange, swap_))
                broken_.push_back(folder + " unflushed before the swap");
        }
    }

    // The exclusive hold on the note keeps other Windows programs from writing it, but not a Linux
    // program under Wine: the note is read through it once more, and it ends only right before the swap.
    void CheckHold() {
        const auto onHeldNote = [&](std::size_t i, std::string_view what) {
            return calls_[i].what == what && calls_[i].path == note_ && !calls_[i].shared;
        };
        const bool heldUntilSwap = swap_ > 1 && onHeldNote(swap_ - 2, "read") && onHeldNote(swap_ - 1, "close");
        if (!heldUntilSwap) broken_.push_back("the hold on the note did not end right before the swap, after a read");
    }

    // The swap is flushed, the note's file and the game folder, and only then are old backups removed.
    void CheckAfterSwap() {
        const std::size_t noteFlushed =
            Find(swap_, [&](const Call& c) { return c.what == "flush" && c.path == note_; });
        const std::size_t gameFlushed =
            Find(swap_, [&](const Call& c) { return c.what == "flush" && c.path == game_ && c.folder; });
        const std::size_t swapFlushed = std::max(noteFlushed, gameFlushed);
        if (swapFlushed == calls_.size()) broken_.push_back("the swap was not flushed");
        for (std::size_t i = 0; i < swapFlushed; ++i) {
            const Call& call = calls_[i];
            if (call.what == "delete" && FolderOf(call.path) == backups_ &&
                !call.path.ends_with(TemporaryName("UNIT1.DAT"))) {
                broken_.push_back(call.path + " removed before the swap was on disk");
            }
        }
    }

    const std::vector<Call>& calls_;
    std::string game_;
    std::string note_;
    std::string backups_;
    std::size_t swap_ = 0;
    std::vector<std::string> broken_;
};

std::vector<std::string> OrderBroken(const std::vector<Call>& calls, const std::string& game) {
    return OrderCheck(calls, game).Broken();
}

class WineTracedSave : public testing::Test {
protected:
    WineTracedSave() { folder.Write("UNIT1.DAT", WithFlags(1, {})); }

    // What a traced run did: its calls on the game folder, and the name of every function it called.
    struct Traced {
        std::vector<Call> calls;
        std::vector<std::string> functions;
    };

    // Runs velmoria-cli's `command` on the game folder and note 1 with `more` words, traced when
    // `traced`.
    Traced Run(const std::string& command, const std::vector<std::string>& more, bool traced = true) {
        std::vector<std::string> words = {command, "--dir", folder.path(), "--note", "1"};
        words.insert(words.end(), more.begin(), more.end());
        const char* const log = std::getenv("VELMORIA_WINE_TRACE");
        if (!log) {
            ADD_FAILURE() << "VELMORIA_WINE_TRACE names no file for Wine's trace; run this test through ctest";
            return {};
        }
        const fs::path trace = BuildPath(log);
        const std::uintmax_t start = fs::exists(trace) ? fs::file_size(trace) : 0;
        ChildOptions options{.workingFolder = {}, .out = Output::Capture, .err = Output::Capture};
        if (traced) options.environment = {{"WINEDEBUG", "+pid,+relay"}};
        ChildProcess cli(BuildPath(VELMORIA_CLI), words, options);
        const std::optional<ChildEnding> ending = cli.Wait(kRunLimit);
        EXPECT_TRUE(ending && ending->exitCode == 0) << cli.CapturedError();
        if (!traced) return {};
        return CallsOf(ReadFrom(trace, start), cli.Id());
    }

    // What process `id` did, from its lines in the trace (each starts with its number).
    Traced CallsOf(const std::string& text, unsigned long id) const {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%04lx:", id);
        TraceReader reader;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with(prefix) && line.find("KERNEL") != std::string::npos) reader.Line(line);
        }
        Traced traced{{}, reader.functions};
        for (const Call& call : reader.calls) {
            if (call.path.starts_with(Game())) traced.calls.push_back(call);
        }
        return traced;
    }

    static std::string ReadFrom(const fs::path& file, std::uintmax_t start) {
        std::ifstream in(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(start));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string Game() const { return folder.path(); }

    static std::size_t Count(const std::vector<Call>& calls, const std::string& what) {
        return static_cast<std::size_t>(std::ranges::count(calls, what, &Call::what));
    }

    TestFolder folder;
};

TEST_F(WineTracedSave, FirstSaveFlushesEachNameBeforeTheSwap) {
    const std::vector<Call> calls = Run("set", {"swordsmen.air=on"}).calls;
    EXPECT_EQ(Count(calls, "mkdir"), 1u);
    EXPECT_EQ(Count(calls, "move"), 2u);  // the backup, then the note's file
    const std::vector<std::string> broken = OrderBroken(calls, Game());
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
}

TEST_F(WineTracedSave, SaveBesideBackupsFlushesItsFoldersFirst) {
    Run("set", {"swordsmen.air=on"}, false);
    const std::vector<Call> calls = Run("set", {"cavalry.air=on"}).calls;
    EXPECT_EQ(Count(calls, "mkdir"), 0u);
    EXPECT_EQ(Count(calls, "move"), 2u);
    const std::vector<std::string> broken = OrderBroken(calls, Game());
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
}

TEST_F(WineTracedSave, SaveThatPrunesRemovesOnlyOnceTheSwapIsOnDisk) {
    fs::create_directory(folder.At(kBackups));
    const std::string oldest = "UNIT1-20200101-000000.DAT";
    const std::string secondOldest = "UNIT1-20200101-000001.DAT";
    for (int second = 0; second < 1 + static_cast<int>(kNewestBackupsKept); ++second) {
        const std::string name = "UNIT1-20200101-00000" + std::to_string(second) + ".DAT";
        folder.Write(kBackups + "/" + name, PatternImage(static_cast<std::uint8_t>(100 + second)));
    }
    const std::vector<Call> calls = Run("set", {"swordsmen.air=on"}).calls;
    std::vector<std::string> removed;
    for (const Call& call : calls) {
        if (call.what == "delete" && !call.path.ends_with(TemporaryName("UNIT1.DAT"))) removed.push_back(call.path);
    }
    EXPECT_EQ(removed, std::vector<std::string>{Game() + "\\" + kBackups + "\\" + secondOldest});
    EXPECT_TRUE(folder.Exists(kBackups + "/" + oldest));
    const std::vector<std::string> broken = OrderBroken(calls, Game());
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
}

TEST_F(WineTracedSave, RestoreKeepsTheSameOrder) {
    Run("set", {"swordsmen.air=on"}, false);
    const std::vector<Call> calls = Run("restore", {}).calls;
    EXPECT_EQ(Count(calls, "move"), 2u);  // what the restore replaces is backed up first
    EXPECT_EQ(folder.Read("UNIT1.DAT"), Bytes(WithFlags(1, {})));
    const std::vector<std::string> broken = OrderBroken(calls, Game());
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
}

// The program lives in the game folder, which players fill from downloaded archives: before it
// touches a file, it has the system look for libraries in the system folder only.
TEST_F(WineTracedSave, LibrarySearchIsRestrictedBeforeAnythingElse) {
    const std::vector<std::string> functions = Run("show", {}).functions;
    const auto restricted = std::ranges::find(functions, "SetDefaultDllDirectories");
    EXPECT_NE(restricted, functions.end());
    EXPECT_LT(restricted, std::ranges::find(functions, "CreateFileW"));
}

}  // namespace
}  // namespace velmoria::test
