/*
 * Checks how a list of command-line words is read, as a table of word lists beside what they must
 * give. Good lines must give an Arguments value equal to one built by the small helpers named
 * after the commands, and bad lines a UsageError with exactly the expected Japanese text. Requests
 * for the help or the version must give Answered, with something written to the stream. No note
 * file or folder is opened: the directories and backup names are only words to be carried over.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "Arguments.h"

namespace velmoria::cli {
namespace {

using Words = std::vector<std::string>;

// Drops whatever the parser writes, for tests that look at the result alone. The help and version
// test calls ParseArguments itself because it needs the stream.
std::variant<Arguments, UsageError, Answered> Parse(const Words& words) {
    std::ostringstream out;
    return ParseArguments(words, out);
}

// The defaults are what a bare `show` must give: directory ".", no note and no JSON. A row
// therefore names only what its words change.
Arguments Show(std::string directory = ".", std::optional<NoteSlot> note = std::nullopt, bool json = false) {
    // The values are matched to the members of Arguments by position, here and in the helpers
    // below, so reordering those members means reordering all four.
    return {Command::Show, std::move(directory), note, json, {}, std::nullopt};
}

// The note is required, since `set` without --note is a usage error. JSON is fixed to false
// because `set` refuses --json.
Arguments Set(NoteSlot note, std::vector<FlagChange> changes, std::string directory = ".") {
    return {Command::Set, std::move(directory), note, false, std::move(changes), std::nullopt};
}

// The note is optional here, as in `show`: a bare `backups` gives nullopt, not slot 0, which is a
// real note.
Arguments Backups(std::optional<NoteSlot> note, bool json, std::string directory = ".") {
    return {Command::Backups, std::move(directory), note, json, {}, std::nullopt};
}

// `from` stays nullopt when --from is absent, which is distinct from an empty name: the bad lines
// show that an empty --from is refused.
Arguments Restore(NoteSlot note, std::optional<std::string> from = std::nullopt, std::string directory = ".") {
    return {Command::Restore, std::move(directory), note, false, {}, std::move(from)};
}

struct GoodLine {
    Words words;
    Arguments expected;
};

TEST(ParseArguments, ReadsGoodCommandLines) {
    // Changes are kept in the order written and are not merged: swordsmen.air=on followed by
    // swordsmen.air=off gives two entries. `all` becomes a change with no corps (nullopt). Options
    // may stand before, between or after the changes, and a value that starts with a dash is
    // accepted in the joined form, as in --dir=-odd.
    const std::vector<GoodLine> lines = {
        {{"show"}, Show()},
        {{"show", "--dir", "ゲーム フォルダ", "--note", "3", "--json"}, Show("ゲーム フォルダ", 3, true)},
        {{"show", "--note=0", "--dir=-odd"}, Show("-odd", 0)},
        {{"set", "--note", "2", "cavalry.air=on", "dragonknights.ground=off"},
         Set(2, {{Corps::Cavalry, Flag::Air, true}, {Corps::DragonKnights, Flag::Ground, false}})},
        {{"set", "all.ground=off", "--dir", "d", "engineers.ground=on", "--note", "4"},
         Set(4, {{std::nullopt, Flag::Ground, false}, {Corps::Engineers, Flag::Ground, true}}, "d")},
        {{"set", "--note", "1", "swordsmen.air=on", "swordsmen.air=off"},
         Set(1, {{Corps::Swordsmen, Flag::Air, true}, {Corps::Swordsmen, Flag::Air, false}})},
        // The window's captions, mixed freely with the keys.
        {{"set", "--note", "0", "剣士隊.航空=on", "騎馬隊.ground=off", "dragonknights.対地=on", "工作隊.air=off",
          "ドラゴンナイト.航空=off", "all.対地=off"},
         Set(0, {{Corps::Swordsmen, Flag::Air, true},
                 {Corps::Cavalry, Flag::Ground, false},
                 {Corps::DragonKnights, Flag::Ground, true},
                 {Corps::Engineers, Flag::Air, false},
                 {Corps::DragonKnights, Flag::Air, false},
                 {std::nullopt, Flag::Ground, false}})},
        {{"backups"}, Backups(std::nullopt, false)},
        {{"backups", "--note", "2", "--json", "--dir", "d"}, Backups(2, true, "d")},
        {{"restore", "--note", "1"}, Restore(1)},
        {{"restore", "--from", "UNIT3-20261216-024500.DAT", "--dir=d", "--note=3"},
         Restore(3, "UNIT3-20261216-024500.DAT", "d")},
    };
    for (const GoodLine& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line.words));
        const auto parsed = Parse(line.words);
        // A result of the wrong kind ends the whole test here, as the next line needs an Arguments
        // to read. A mere difference in value lets the remaining rows run.
        ASSERT_TRUE(std::holds_alternative<Arguments>(parsed)) << std::get<UsageError>(parsed).message;
        EXPECT_EQ(std::get<Arguments>(parsed), line.expected);
    }
}

// The help and the version, wherever they stand, are no command: they are written, and done.
TEST(ParseArguments, AnswersTheHelpAndTheVersion) {
    // `set --version` has neither a note nor a change, yet must not be a usage error: the request
    // is answered ahead of the complaints about what is absent.
    const std::vector<Words> lines = {
        {"--help"}, {"-h"}, {"--version"}, {"show", "--json", "--help"}, {"set", "--version"},
    };
    for (const Words& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line));
        // A new stream for each line, so that text written for an earlier one cannot satisfy the
        // check below.
        std::ostringstream out;
        const auto parsed = ParseArguments(line, out);
        ASSERT_TRUE(std::holds_alternative<Answered>(parsed));
        EXPECT_EQ(std::get<Answered>(parsed).status, 0);
        EXPECT_NE(out.str(), "");
    }
}

struct BadLine {
    Words words;
    std::string message;  // as standard error shows it after the program's name
};

// Shared by the rows with an unknown corps. The message lists the choices as key|caption in a
// fixed order with `all` last, so a new or renamed corps has to be changed here too.
const std::string kCorpsChoices =
    "(swordsmen|剣士隊, cavalry|騎馬隊, dragonknights|ドラゴンナイト, engineers|工作隊, all)";
const std::string kFlagChoices = "(ground|対地, air|航空)";

TEST(ParseArguments, SaysWhatIsWrongWithABadCommandLine) {
    // Near-identical rows pin different messages. `--dir=` has no value, while `--dir` followed by
    // an empty word has an empty one. `--note` takes the next word even if it looks like an
    // option, so `--note --json` complains of '--json' as a number. -1, 5 and 99999999999 are
    // numbers outside 0 to 4, however large, but 1x is not a number. Unknown words are reported
    // together, as in 'a' 'b'.
    const std::vector<BadLine> lines = {
        {{}, "コマンドがありません (show, set, backups, restore)."},
        {{"list"}, "不明な引数です: 'list'"},
        {{"--frob"}, "不明な引数です: '--frob'"},
        {{"--dir=x", "show"}, "不明な引数です: '--dir=x'"},
        {{"show", "--frob"}, "不明な引数です: '--frob'"},
        {{"show", "-x"}, "不明な引数です: '-x'"},
        {{"show", "a", "b"}, "不明な引数です: 'a' 'b'"},
        {{"show", "--note"}, "--note に値がありません."},
        {{"show", "--note", "--json"}, "--note: '--json' はノートの番号ではありません (0 から 4)."},
        {{"show", "--dir="}, "--dir に値がありません."},
        {{"show", "--dir", ""}, "--dir: 値が空です."},
        {{"show", "--note", "5"}, "--note: ノート '5' はありません (0 から 4)."},
        {{"show", "--note", "-1"}, "--note: ノート '-1' はありません (0 から 4)."},
        {{"show", "--note", "99999999999"}, "--note: ノート '99999999999' はありません (0 から 4)."},
        {{"show", "--note", "1x"}, "--note: '1x' はノートの番号ではありません (0 から 4)."},
        {{"show", "--note", ""}, "--note: '' はノートの番号ではありません (0 から 4)."},
        {{"show", "--note", "1", "--note", "2"}, "--note は一度だけ書けます."},
        {{"show", "--json=yes"}, "--json は値を取りません."},
        {{"show", "cavalry.air=on"}, "不明な引数です: 'cavalry.air=on'"},
        {{"set", "--json", "--note", "1", "cavalry.air=on"}, "不明な引数です: '--json'"},
        {{"show", "--note", "1", "set"}, "不明な引数です: 'set'"},
        {{"set", "cavalry.air=on"}, "--note がありません."},
        {{"set", "--note", "1"}, "CORPS.FLAG がありません."},
        {{"set", "--note", "1", "knights.air=on"},
         "CORPS.FLAG: 'knights.air=on' の部隊 'knights' はありません " + kCorpsChoices + "."},
        {{"set", "--note", "1", ".air=on"}, "CORPS.FLAG: '.air=on' の部隊 '' はありません " + kCorpsChoices + "."},
        {{"set", "--note", "1", "剣士.air=on"},
         "CORPS.FLAG: '剣士.air=on' の部隊 '剣士' はありません " + kCorpsChoices + "."},
        {{"set", "--note", "1", "騎馬隊.対空=on"},
         "CORPS.FLAG: '騎馬隊.対空=on' のフラグ '対空' はありません " + kFlagChoices + "."},
        {{"set", "--note", "1", "cavalry.sea=on"},
         "CORPS.FLAG: 'cavalry.sea=on' のフラグ 'sea' はありません " + kFlagChoices + "."},
        {{"set", "--note", "1", "cavalry.air=yes"}, "CORPS.FLAG: 'cavalry.air=yes' の値 'yes' は使えません (on, off)."},
        {{"set", "--note", "1", "cavalry.air="}, "CORPS.FLAG: 'cavalry.air=' に値がありません (on, off)."},
        {{"set", "--note", "1", "cavalry.air"}, "CORPS.FLAG: 'cavalry.air' は CORPS.FLAG=on|off の形ではありません."},
        {{"set", "--note", "1", "cavalryair=on"},
         "CORPS.FLAG: 'cavalryair=on' は CORPS.FLAG=on|off の形ではありません."},
        {{"set", "--note", "7", "cavalry.air=on"}, "--note: ノート '7' はありません (0 から 4)."},
        {{"backups", "--note", "5"}, "--note: ノート '5' はありません (0 から 4)."},
        {{"backups", "--from", "UNIT1-20261216-024500.DAT"}, "不明な引数です: '--from' 'UNIT1-20261216-024500.DAT'"},
        {{"restore"}, "--note がありません."},
        {{"restore", "--note", "1", "--json"}, "不明な引数です: '--json'"},
        {{"restore", "--note", "1", "--from", ""}, "--from: 値が空です."},
        {{"restore", "--note", "1", "cavalry.air=on"}, "不明な引数です: 'cavalry.air=on'"},
    };
    for (const BadLine& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line.words));
        const auto parsed = Parse(line.words);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
        // The whole text is compared, so a change of wording or punctuation in the parser fails
        // here.
        EXPECT_EQ(std::get<UsageError>(parsed).message, line.message);
    }
}

}  // namespace
}  // namespace velmoria::cli
