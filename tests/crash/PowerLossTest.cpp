// A power cut at any moment of a save or a restore, however much of the system's cache reached the
// disk, leaves the note's file holding its old content or its new one; when it holds the new one, a
// backup holds the old, or, for a restore over a note file that was no unit file, a file kept
// beside the backups. Every backup the keeping rule keeps survives, nothing else changes, and the
// next run on what the cut left goes through and leaves no temporary file. A save that reported
// success survives any later cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>

#include "FileError.h"
#include "Notes.h"
#include "support/DiskModel.h"
#include "support/FixedClock.h"
#include "support/MessageLog.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

namespace velmoria::test {
namespace {

constexpr NoteSlot kNote = 1;
const std::string kUnit = NoteFileName(kNote);
const std::string kRoot(DiskModel::kRoot);

// The temporary files a save of the note writes before it renames them.
bool IsTemporary(const std::string& path) {
    return path == TemporaryName(kUnit) || path == InBackups(TemporaryName(kUnit));
}

bool IsNoteBackup(const std::string& path) {
    return path.starts_with(kBackups + "/") && BackupSlot(path.substr(kBackups.size() + 1)) == kNote;
}

// Where a restore keeps what a note file that was no unit file held.
bool IsKeptDamaged(const std::string& path) {
    return path.starts_with(kBackups + "/UNIT1-") && path.find("-damaged") != std::string::npos;
}

// The note's backups in `files`, oldest first. The trees here name no two backups with the same
// time, so the order of the names is the order of the backups.
std::vector<std::string> NoteBackups(const DiskFiles& files) {
    std::vector<std::string> backups;
    for (const auto& [path, content] : files) {
        if (IsNoteBackup(path)) backups.push_back(path);
    }
    return backups;
}

// What a file holds; nothing when it is missing (or a folder).
using Content = std::optional<std::vector<std::uint8_t>>;

Content FileAt(const DiskFiles& files, const std::string& path) {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
}

// Whether a backup of the note, or what a restore kept, holds `content`.
bool Keeps(const DiskFiles& files, const std::vector<std::uint8_t>& content) {
    return std::ranges::any_of(files, [&](const auto& entry) {
        return (IsNoteBackup(entry.first) || IsKeptDamaged(entry.first)) && entry.second == content;
    });
}

// A run of the program on `fs`: it opens the notes, and says in `log` why it did not go through.
using Operation = std::function<bool(FileSystem&, MessageLog&)>;

std::optional<Notes> OpenOn(FileSystem& fs, MessageLog& log) { return log.Value(Notes::Open({fs, SaveTime}, kRoot)); }

Operation SaveOver(const UnitImage& content) {
    return [content](FileSystem& fs, MessageLog& log) {
        const auto putContent = [&content](UnitImage& image) { image = content; };
        std::optional<Notes> notes = OpenOn(fs, log);
        return notes && log.WentThrough(notes->Edit(kNote, putContent));
    };
}

Operation Restore(std::optional<std::string> backup) {
    return [backup](FileSystem& fs, MessageLog& log) {
        std::optional<Notes> notes = OpenOn(fs, log);
        return notes && log.WentThrough(notes->Restore(kNote, backup));
    };
}

// One run: a tree, the operation run on it, and the content the note goes to.
struct Scenario {
    std::string name;
    DiskFiles start;
    UnitImage next;
    Operation operation;
    // What is run on the tree a cut left, to finish the work: the operation again, unless given.
    Operation retry;
    // What the program did first, on the same tree and unchecked; the run starts from what it left.
    Operation before;

    const Operation& Retry() const { return retry ? retry : operation; }
    // What the note's file holds before the run: nothing when it is missing.
    Content Old() const { return FileAt(start, kUnit); }
    // A note file that is missing or of the wrong size is replaced without a backup of it.
    bool Damaged() const { return !Old() || Old()->size() != kUnitFileSize; }
};

// A backup by its path, with its content.
using Backup = std::pair<std::string, Content>;

// The backups in `backups` (oldest first) that the keeping rule keeps once the note holds `note`:
// the oldest, and the nine newest; what goes first is a copy (of the note, the oldest or a newer
// backup), then the oldest of the rest, of which one more stays while the note holds the oldest's
// content.
std::vector<std::string> Kept(std::vector<Backup> backups, const Content& note) {
    const auto over = [&backups](std::size_t extra) { return backups.size() > 1 + kNewestBackupsKept + extra; };
    for (std::size_t i = 1; i < backups.size() && over(0);) {
        const Content& content = backups[i].second;
        const auto holds = [&content](const Backup& newer) { return newer.second == content; };
        const bool copy = content == note || content == backups.front().second ||
                          std::any_of(backups.begin() + static_cast<std::ptrdiff_t>(i) + 1, backups.end(), holds);
        if (copy) {
            backups.erase(backups.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    const std::size_t extra = !backups.empty() && backups.front().second == note ? 1 : 0;
    while (over(extra)) backups.erase(backups.begin() + 1);
    std::vector<std::string> names;
    for (const Backup& backup : backups) names.push_back(backup.first);
    return names;
}

// Does on `model` what comes before `run`; gives the run as it then starts, and the steps and
// flushes done so far.
struct Started {
    Scenario run;
    int steps = 0;
    int flushes = 0;
};

Started Start(DiskModel& model, const Scenario& run) {
    if (!run.before) return {run};
    MessageLog log;
    EXPECT_TRUE(run.before(model, log)) << run.name << ", before it: " << log.Texts();
    Scenario started = run;
    started.start = model.Visible();
    return {started, model.Steps(), static_cast<int>(model.FlushLog().size())};
}

// Checks what a cut left, and what the next run makes of it.
class PromiseCheck {
public:
    explicit PromiseCheck(const Scenario& run) : run_(run), old_(run.Old()) {
        const std::vector<std::string> before = NoteBackups(run.start);
        const bool changes = old_ != Bytes(run.next);
        const bool newestHoldsOld = !before.empty() && FileAt(run.start, before.back()) == old_;
        std::vector<Backup> afterward;
        for (const std::string& backup : before) afterward.emplace_back(backup, FileAt(run.start, backup));
        if (changes && !run.Damaged() && !newestHoldsOld) afterward.emplace_back("the new backup", old_);
        for (const std::string& kept : Kept(afterward, Bytes(run.next))) {
            if (kept != "the new backup") required_.push_back(kept);
        }
    }

    // Every tree a cut at this step may leave; `finished` once the operation reported success.
    void AtStep(const DiskModel& model, const std::string& step, bool finished) {
        ++steps_;
        for (const DiskFiles& left : model.CrashStates()) {
            ++states_;
            const std::size_t before = broken_.size();
            CheckLeft(left, finished);
            CheckRetry(left);
            for (std::size_t i = before; i < broken_.size(); ++i) broken_[i] = step + ": " + broken_[i];
        }
    }

    const std::vector<std::string>& broken() const { return broken_; }
    int steps() const { return steps_; }
    int states() const { return states_; }

private:
    void Broken(std::string what) { broken_.push_back(std::move(what)); }

    void CheckLeft(const DiskFiles& left, bool finished) {
        const Content unit = FileAt(left, kUnit);
        const bool holdsNew = unit == Bytes(run_.next);
        if (unit != old_ && !holdsNew) Broken(kUnit + " holds neither content");
        if (finished && !holdsNew) Broken("a save that reported success was lost");
        if (holdsNew && old_ && *old_ != Bytes(run_.next) && !Keeps(left, *old_)) {
            Broken(kUnit + " holds the new content, and nothing keeps the old");
        }
        for (const std::string& kept : required_) {
            if (FileAt(left, kept) != FileAt(run_.start, kept)) Broken(kept + " was lost or changed");
        }
        for (const auto& [path, content] : left) {
            const bool made = (IsNoteBackup(path) || IsKeptDamaged(path)) && !run_.start.contains(path);
            if (made && content != old_) Broken(path + " is new but does not hold the old content");
        }
        for (const auto& [path, content] : left) {
            if (!Ours(path) && FileAt(run_.start, path) != content) Broken(path + " appeared or changed");
        }
        for (const auto& [path, content] : run_.start) {
            if (!Ours(path) && !left.contains(path)) Broken(path + " was lost");
        }
    }

    // The next run finishes the work: it goes through, leaves no temporary file, and keeps what
    // it replaces.
    void CheckRetry(const DiskFiles& left) {
        DiskModel model(left);
        MessageLog log;
        try {
            if (!run_.Retry()(model, log)) {
                Broken("the next run failed: " + (log.messages.empty() ? "" : log.messages.front().text));
                return;
            }
        } catch (const FileError& error) {
            Broken(std::string("the next run threw: ") + error.what());
            return;
        }
        const DiskFiles after = model.Visible();
        for (const auto& [path, content] : after) {
            if (IsTemporary(path)) Broken("the next run left " + path);
        }
        const Content was = FileAt(left, kUnit);
        if (!was || FileAt(after, kUnit) == was) return;
        if (!Keeps(after, *was)) Broken("the next run replaced " + kUnit + " without keeping it");
    }

    bool Ours(const std::string& path) const {
        return path == kUnit || path == kBackups || IsTemporary(path) || IsNoteBackup(path) || IsKeptDamaged(path);
    }

    const Scenario& run_;
    Content old_;
    std::vector<std::string> required_;
    std::vector<std::string> broken_;
    int steps_ = 0;
    int states_ = 0;
};

// Runs the operation on `model`, checking every tree a cut could leave after each of its steps
// and once it is done.
void RunChecked(DiskModel& model, const Scenario& run, PromiseCheck& check) {
    model.OnStep([&](const std::string& step) { check.AtStep(model, step, false); });
    MessageLog log;
    const bool done = run.operation(model, log);
    model.OnStep(nullptr);
    EXPECT_TRUE(done) << run.name << ": " << (log.messages.empty() ? "" : log.messages.front().text);
    if (done) check.AtStep(model, "after the run", true);
}

std::string Report(const std::vector<std::string>& broken) {
    std::string report = std::to_string(broken.size()) + " broken promises, the first:";
    for (std::size_t i = 0; i < std::min<std::size_t>(broken.size(), 5); ++i) report += "\n  " + broken[i];
    return report;
}

// The trees the runs start from: the note, another note beside it, and sometimes backups and
// files of other programs in the backup folder.
const UnitImage kOld = PatternImage(1);
const UnitImage kNew = PatternImage(2);

DiskFiles GameFolder() { return {{kUnit, Bytes(kOld)}, {NoteFileName(2), Bytes(PatternImage(50))}}; }

DiskFiles WithBackups(int count) {
    DiskFiles files = GameFolder();
    files[kBackups] = std::nullopt;
    for (int day = 1; day <= count; ++day) {
        char name[40];
        std::snprintf(name, sizeof name, "UNIT1-202612%02d-100000.DAT", day);
        files[InBackups(name)] = Bytes(PatternImage(static_cast<std::uint8_t>(10 + day)));
    }
    files[InBackups("UNIT2-20261201-100000.DAT")] = Bytes(PatternImage(60));
    files[InBackups("notes.txt")] = std::vector<std::uint8_t>{'k', 'e', 'e', 'p'};
    return files;
}

DiskFiles WithLeftovers() {
    DiskFiles files = WithBackups(2);
    files[TemporaryName(kUnit)] = std::vector<std::uint8_t>(500, 0xEE);
    files[InBackups(TemporaryName(kUnit))] = std::vector<std::uint8_t>(700, 0xDD);
    return files;
}

// WithBackups(10) with copies: the third day's backup holds what the eighth's does, and the
// fifth's what the save puts in the note.
DiskFiles WithCopies() {
    DiskFiles files = WithBackups(10);
    files[InBackups("UNIT1-20261203-100000.DAT")] = files[InBackups("UNIT1-20261208-100000.DAT")];
    files[InBackups("UNIT1-20261205-100000.DAT")] = Bytes(kNew);
    return files;
}

// WithBackups(2) whose newest backup holds what the note holds, as a save killed right after it
// named that backup leaves it.
DiskFiles NewestHoldingTheNote() {
    DiskFiles files = WithBackups(2);
    files[InBackups("UNIT1-20261202-100000.DAT")] = Bytes(kOld);
    return files;
}

const UnitImage kNewest = PatternImage(12);  // WithBackups(2)'s newest
const std::string kNewestName = "UNIT1-20261202-100000.DAT";
const UnitImage kOldest = PatternImage(11);

// WithBackups(2) with the note's file cut short to `size` bytes, or missing.
DiskFiles DamagedNote(std::optional<std::size_t> size) {
    DiskFiles files = WithBackups(2);
    files.erase(kUnit);
    if (size) files[kUnit] = std::vector<std::uint8_t>(kOld.begin(), kOld.begin() + static_cast<std::ptrdiff_t>(*size));
    return files;
}

// The window's first save, which makes the backup folder, and its second on the same notes, which
// relies on the folder's name being on disk already.
Scenario SecondSaveFromTheWindow() {
    const UnitImage first = PatternImage(3);
    const auto notes = std::make_shared<std::optional<Notes>>();
    const auto firstSave = [notes, first](FileSystem& fs, MessageLog& log) {
        notes->reset();
        if (std::optional<Notes> opened = OpenOn(fs, log)) notes->emplace(std::move(*opened));
        return *notes && log.WentThrough((*notes)->Save(kNote, first, kOld));
    };
    const auto secondSave = [notes, first](FileSystem&, MessageLog& log) {
        return *notes && log.WentThrough((*notes)->Save(kNote, kNew, first));
    };
    return {"second save, from the window", GameFolder(), kNew, secondSave, SaveOver(kNew), firstSave};
}

std::vector<Scenario> Saves() {
    const auto windowSave = [](FileSystem& fs, MessageLog& log) {
        std::optional<Notes> notes = OpenOn(fs, log);
        return notes && log.WentThrough(notes->Save(kNote, kNew, kOld));
    };
    return {
        {"first save, from the window", GameFolder(), kNew, windowSave, SaveOver(kNew), {}},
        SecondSaveFromTheWindow(),
        {"save beside backups", WithBackups(2), kNew, SaveOver(kNew), {}, {}},
        {"save that prunes", WithBackups(10), kNew, SaveOver(kNew), {}, {}},
        {"save over what a killed save left", WithLeftovers(), kNew, SaveOver(kNew), {}, {}},
        {"save that prunes a copy first", WithCopies(), kNew, SaveOver(kNew), {}, {}},
        {"save whose newest backup holds the note", NewestHoldingTheNote(), kNew, SaveOver(kNew), {}, {}},
    };
}

std::vector<Scenario> Restores() {
    return {
        {"restore of the newest backup", WithBackups(2), kNewest, Restore(std::nullopt), {}, {}},
        {"restore of a named backup", WithBackups(2), kOldest, Restore("UNIT1-20261201-100000.DAT"), {}, {}},
        // Once its swap is on disk, the backup it put back is a copy of the note and goes: the same
        // command run again finds no backup of that name and writes nothing, so the run again is
        // one that names none.
        {"restore that prunes the copy it restored",
         WithBackups(10),
         PatternImage(15),
         Restore("UNIT1-20261205-100000.DAT"),
         Restore(std::nullopt),
         {}},
        {"restore of the oldest of ten", WithBackups(10), kOldest, Restore("UNIT1-20261201-100000.DAT"), {}, {}},
    };
}

// Restores that put right a note file cut short or missing. Run again, the restore names the
// backup the first run took, as it puts that back whatever the first run did.
std::vector<Scenario> RestoresOverDamage() {
    return {
        {"restore over a note cut short", DamagedNote(100), kNewest, Restore(std::nullopt), Restore(kNewestName), {}},
        {"restore over an empty note", DamagedNote(0), kNewest, Restore(std::nullopt), Restore(kNewestName), {}},
        {"restore of a missing note",
         DamagedNote(std::nullopt),
         kNewest,
         Restore(std::nullopt),
         Restore(kNewestName),
         {}},
    };
}

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

std::string ScenarioName(const testing::TestParamInfo<Scenario>& info) {
    std::string name;
    for (char c : info.param.name) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    }
    return name;
}

class PowerLossTest : public testing::TestWithParam<Scenario> {};

TEST_P(PowerLossTest, EveryCutKeepsThePromise) {
    DiskModel model(GetParam().start);
    const Scenario run = Start(model, GetParam()).run;
    PromiseCheck check(run);
    RunChecked(model, run, check);
    EXPECT_TRUE(check.broken().empty()) << Report(check.broken());
    EXPECT_GT(check.states(), check.steps());
    std::printf("%s: %d steps, %d trees a cut could leave\n", run.name.c_str(), check.steps(), check.states());
}

INSTANTIATE_TEST_SUITE_P(Saves, PowerLossTest, testing::ValuesIn(Saves()), ScenarioName);
INSTANTIATE_TEST_SUITE_P(Restores, PowerLossTest, testing::ValuesIn(Restores()), ScenarioName);
INSTANTIATE_TEST_SUITE_P(RestoresOverDamage, PowerLossTest, testing::ValuesIn(RestoresOverDamage()), ScenarioName);

// A save killed at any step leaves the system's cache as it was; the next save, and any cut during
// or after it, keep the promise too.
class KilledSaveTest : public testing::TestWithParam<Scenario> {};

TEST_P(KilledSaveTest, RunAgainKeepsThePromise) {
    const Scenario& run = GetParam();
    int steps = 0;
    {
        DiskModel model(run.start);
        const Started started = Start(model, run);
        MessageLog log;
        ASSERT_TRUE(run.operation(model, log));
        steps = model.Steps() - started.steps;
    }
    int states = 0;
    for (int kill = 1; kill <= steps; ++kill) {
        DiskModel model(run.start);
        const Started started = Start(model, run);
        model.KillAt(started.steps + kill);
        MessageLog log;
        try {
            run.operation(model, log);
        } catch (const Killed&) {}
        model.Revive();
        Scenario again = started.run;
        again.operation = run.Retry();
        PromiseCheck check(again);
        RunChecked(model, again, check);
        EXPECT_TRUE(check.broken().empty()) << "killed at step " << kill << ": " << Report(check.broken());
        states += check.states();
    }
    std::printf("%s: killed at each of %d steps, then run again: %d trees a cut could leave\n", run.name.c_str(), steps,
                states);
}

INSTANTIATE_TEST_SUITE_P(Saves, KilledSaveTest, testing::ValuesIn(Saves()), ScenarioName);
INSTANTIATE_TEST_SUITE_P(RestoresOverDamage, KilledSaveTest, testing::ValuesIn(RestoresOverDamage()), ScenarioName);

// A save that finds its backup made already, by a save killed before it put the backup's name on
// disk, flushes that backup by its name before the swap, as FAT writes a file's folder entry then.
TEST(PowerLoss, ReusedBackupIsFlushedByItsNameBeforeTheSwap) {
    DiskModel model(NewestHoldingTheNote());
    std::vector<std::string> flushedBeforeTheSwap;
    model.OnStep([&](const std::string& step) {
        if (step.starts_with("swap in ")) flushedBeforeTheSwap = model.FlushLog();
    });
    MessageLog log;
    ASSERT_TRUE(SaveOver(kNew)(model, log)) << log.Texts();
    model.OnStep(nullptr);
    const std::string reused = "file " + kRoot + "/" + InBackups("UNIT1-20261202-100000.DAT");
    EXPECT_NE(std::ranges::find(flushedBeforeTheSwap, reused), flushedBeforeTheSwap.end())
        << testing::PrintToString(flushedBeforeTheSwap);
    EXPECT_EQ(NoteBackups(model.Visible()).size(), 2u);
}

// The check is real: without any one of its flushes, a save breaks the promise somewhere. So a
// second save from the window does without the first's flush of the unit files' folder.
class EveryFlushTest : public testing::TestWithParam<Scenario> {};

TEST_P(EveryFlushTest, IsNeeded) {
    std::vector<std::string> flushes;
    {
        DiskModel counting(GetParam().start);
        const Started started = Start(counting, GetParam());
        MessageLog log;
        ASSERT_TRUE(started.run.operation(counting, log));
        flushes.assign(counting.FlushLog().begin() + started.flushes, counting.FlushLog().end());
    }
    ASSERT_GE(flushes.size(), 4u);
    for (std::size_t skipped = 1; skipped <= flushes.size(); ++skipped) {
        DiskModel model(GetParam().start);
        const Started started = Start(model, GetParam());
        model.SkipFlush(started.flushes + static_cast<int>(skipped));
        PromiseCheck check(started.run);
        RunChecked(model, started.run, check);
        EXPECT_FALSE(check.broken().empty()) << "without the flush of the " << flushes[skipped - 1];
    }
}

INSTANTIATE_TEST_SUITE_P(FromTheWindow, EveryFlushTest, testing::Values(Saves()[0], SecondSaveFromTheWindow()),
                         ScenarioName);

}  // namespace
}  // namespace velmoria::test
