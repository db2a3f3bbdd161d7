// Whatever a player restores, tries and undoes, every content that could be got back before (the
// note's file, or any of its kept backups) still can after; only a save lets the oldest go.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Backups.h"
#include "Notes.h"
#include "support/CaseName.h"
#include "support/FixedClock.h"
#include "support/MessageLog.h"
#include "support/OpenNotes.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

namespace velmoria {
namespace {

using test::Bytes;
using test::InBackups;
using test::kBackups;
using test::MessageLog;
using test::OpenNotes;
using test::PatternImage;
using test::TestClock;
using test::TestFolder;

constexpr NoteSlot kNote = 1;
constexpr int kSaves = 10;

// One step of a player's sequence: a try of the backup holding PatternImage(seed) (restore --from),
// an undo (restore without a name), or the note's file cut short by another program.
struct Step {
    enum class Kind { Try, Undo, Damage } kind;
    std::uint8_t seed = 0;
};

Step Try(std::uint8_t seed) { return {Step::Kind::Try, seed}; }
constexpr Step kUndo{Step::Kind::Undo};
constexpr Step kDamage{Step::Kind::Damage};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

std::vector<Step> Repeated(const std::vector<Step>& steps, int times) {
    std::vector<Step> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), steps.begin(), steps.end());
    return all;
}

std::vector<Step> EveryBackupInTurn() {
    std::vector<Step> steps;
    for (int seed = kSaves - 1; seed >= 0; --seed) steps.push_back(Try(static_cast<std::uint8_t>(seed)));
    steps.push_back(kUndo);
    return steps;
}

const std::vector<Sequence> kSequences = {
    {"ThreeTriesThenUndo", {Try(3), Try(5), Try(7), kUndo}},
    {"OneBackupTriedAndUndoneFiveTimes", Repeated({Try(4), kUndo}, 5)},
    {"FirstStateTriedAndUndoneTwice", Repeated({Try(0), kUndo}, 2)},
    {"EveryBackupInTurnThenUndo", EveryBackupInTurn()},
    {"UndoRepeated", Repeated({kUndo}, 6)},
    {"RestoreOverADamagedNoteAmongTries", {Try(2), kDamage, kUndo, Try(6), kUndo, Try(0), kUndo}},
};

class RestoreHistoryTest : public testing::TestWithParam<Sequence> {
protected:
    // Ten saves of ten different contents: the note holds PatternImage(10), its eleven contents
    // ever saved are all there to get back, and the backups are full.
    void SetUp() override {
        folder.Write(NoteFileName(kNote), PatternImage(0));
        for (int save = 1; save <= kSaves; ++save) {
            const auto putNext = [save](UnitImage& image) { image = PatternImage(static_cast<std::uint8_t>(save)); };
            Tick();
            ASSERT_TRUE(log.WentThrough(AtClock().Edit(kNote, putNext)));
        }
    }

    // The folder's notes, at the test's clock.
    Notes AtClock() { return OpenNotes(folder.path(), NativeFileSystem(), clock.Get()); }

    void Tick() {
        if (++clock.now.second == 60) {
            clock.now.second = 0;
            ++clock.now.minute;
        }
    }

    std::vector<BackupFile> Listed() { return log.Value(OpenNotes(folder.path()).ListBackups(kNote)).value(); }

    // What can be got back: the note's file when it is a unit file, and every backup of it.
    std::set<std::vector<std::uint8_t>> Retrievable() {
        std::set<std::vector<std::uint8_t>> contents;
        if (folder.Exists(NoteFileName(kNote))) {
            const std::vector<std::uint8_t> note = folder.Read(NoteFileName(kNote));
            if (note.size() == kUnitFileSize) contents.insert(note);
        }
        for (const BackupFile& backup : Listed()) contents.insert(folder.Read(InBackups(backup.name)));
        return contents;
    }

    // The newest backup that holds `seed`'s content, if any.
    std::optional<std::string> Holding(std::uint8_t seed) {
        const std::vector<BackupFile> listed = Listed();
        for (auto backup = listed.rbegin(); backup != listed.rend(); ++backup) {
            if (folder.Read(InBackups(backup->name)) == Bytes(PatternImage(seed))) return backup->name;
        }
        return std::nullopt;
    }

    void Run(const Step& step) {
        Tick();
        switch (step.kind) {
            case Step::Kind::Try: {
                const std::optional<std::string> name = Holding(step.seed);
                // Only the note's file holds it when it was the last one tried.
                if (!name) {
                    EXPECT_EQ(folder.Read(NoteFileName(kNote)), Bytes(PatternImage(step.seed)));
                    return;
                }
                EXPECT_TRUE(log.Value(AtClock().Restore(kNote, *name)));
                EXPECT_EQ(folder.Read(NoteFileName(kNote)), Bytes(PatternImage(step.seed)));
                return;
            }
            case Step::Kind::Undo:
                EXPECT_TRUE(log.Value(AtClock().Restore(kNote, std::nullopt)));
                return;
            case Step::Kind::Damage:
                folder.Write(NoteFileName(kNote), std::vector<std::uint8_t>(100, 0xA5));
                return;
        }
    }

    TestFolder folder;
    MessageLog log;
    TestClock clock;
};

TEST_P(RestoreHistoryTest, NeverShrinksWhatCanBeGotBack) {
    ASSERT_EQ(Retrievable().size(), static_cast<std::size_t>(kSaves + 1));
    for (std::size_t at = 0; at < GetParam().steps.size(); ++at) {
        SCOPED_TRACE("step " + std::to_string(at + 1));
        const std::set<std::vector<std::uint8_t>> before = Retrievable();
        Run(GetParam().steps[at]);
        const std::set<std::vector<std::uint8_t>> after = Retrievable();
        // What another program destroys is no restore's doing.
        if (GetParam().steps[at].kind == Step::Kind::Damage) continue;
        const auto stays = [&after](const std::vector<std::uint8_t>& content) { return after.contains(content); };
        EXPECT_TRUE(std::ranges::includes(after, before))
            << before.size() - std::ranges::count_if(before, stays) << " contents gone for good";
        const std::vector<BackupFile> listed = Listed();
        // The first state stays, and a restore keeps at most one more than a save does.
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(folder.Read(InBackups(listed.front().name)), Bytes(PatternImage(0)));
        EXPECT_LE(listed.size(), 2 + kNewestBackupsKept);
    }
    EXPECT_TRUE(log.messages.empty()) << log.Texts();
    // A save still lets the oldest go: the first state and the nine newest, no more.
    Tick();
    const auto putNew = [](UnitImage& image) { image = PatternImage(200); };
    ASSERT_TRUE(log.WentThrough(AtClock().Edit(kNote, putNew)));
    EXPECT_EQ(Listed().size(), 1 + kNewestBackupsKept);
}

INSTANTIATE_TEST_SUITE_P(Sequences, RestoreHistoryTest, testing::ValuesIn(kSequences), test::CaseName<Sequence>);

// A save that needs to let one go takes a copy first: a backup whose content the note's file or a
// newer backup holds, never one whose content is held nowhere else.
TEST(BackupPruning, CopiesGoFirstThenTheOldestOfTheRest) {
    TestFolder folder;
    MessageLog log;
    std::filesystem::create_directory(folder.At(kBackups));
    // The first state, then nine more, of which the third and the seventh hold the same, and the
    // fifth what the save puts in.
    const std::vector<std::uint8_t> seeds = {0, 1, 2, 3, 4, 50, 6, 3, 8, 9};
    for (std::size_t at = 0; at < seeds.size(); ++at) {
        folder.Write(InBackups("UNIT1-20261201-0000" + std::string(at < 10 ? "0" : "") + std::to_string(at) + ".DAT"),
                     PatternImage(seeds[at]));
    }
    folder.Write(NoteFileName(kNote), PatternImage(10));
    const auto save = [&](std::uint8_t seed, int second) {
        const auto put = [seed](UnitImage& image) { image = PatternImage(seed); };
        const auto at = [second] { return LocalTime{2026, 12, 16, 0, 0, second}; };
        return log.WentThrough(OpenNotes(folder.path(), NativeFileSystem(), at).Edit(kNote, put));
    };
    const auto names = [&] {
        const std::vector<BackupFile> backups = log.Value(OpenNotes(folder.path()).ListBackups(kNote)).value();
        std::vector<std::string> listed;
        for (const BackupFile& backup : backups) listed.push_back(backup.name);
        return listed;
    };

    ASSERT_TRUE(save(50, 1));  // the older of the two holding 3 goes
    std::vector<std::string> kept = names();
    EXPECT_EQ(std::ranges::count(kept, "UNIT1-20261201-000003.DAT"), 0);
    EXPECT_EQ(kept.size(), 1 + kNewestBackupsKept);
    ASSERT_TRUE(save(51, 2));  // its backup holds 50: the older one holding 50 is the copy now
    kept = names();
    EXPECT_EQ(std::ranges::count(kept, "UNIT1-20261201-000005.DAT"), 0);
    EXPECT_EQ(std::ranges::count(kept, "UNIT1-20261201-000001.DAT"), 1);
    ASSERT_TRUE(save(52, 3));  // no copy left: the oldest after the first state goes
    kept = names();
    EXPECT_EQ(std::ranges::count(kept, "UNIT1-20261201-000001.DAT"), 0);
    EXPECT_EQ(kept.size(), 1 + kNewestBackupsKept);
    EXPECT_EQ(kept.front(), "UNIT1-20261201-000000.DAT");
    EXPECT_TRUE(log.messages.empty()) << log.Texts();
}

}  // namespace
}  // namespace velmoria
