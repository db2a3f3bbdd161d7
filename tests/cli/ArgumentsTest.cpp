#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "Arguments.h"

namespace velmoria::cli {
namespace {

using Words = std::vector<std::string>;

std::variant<Arguments, UsageError, Answered> Parse(const Words& words) {
    std::ostringstream out;
    return ParseArguments(words, out);
}

Arguments Show(std::string directory = ".", std::optional<NoteSlot> note = std::nullopt, bool json = false) {
    return {Command::Show, std::move(directory), note, json, {}, std::nullopt};
}

Arguments Set(NoteSlot note, std::vector<FlagChange> changes, std::string directory = ".") {
    return {Command::Set, std::move(directory), note, false, std::move(changes), std::nullopt};
}

Arguments Backups(std::optional<NoteSlot> note, bool json, std::string directory = ".") {
    return {Command::Backups, std::move(directory), note, json, {}, std::nullopt};
}

Arguments Restore(NoteSlot note, std::optional<std::string> from = std::nullopt, std::string directory = ".") {
    return {Command::Restore, std::move(directory), note, false, {}, std::move(from)};
}

struct GoodLine {
    Words words;
    Arguments expected;
};

TEST(ParseArguments, ReadsGoodCommandLines) {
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
        ASSERT_TRUE(std::holds_alternative<Arguments>(parsed)) << std::get<UsageError>(parsed).message;
        EXPECT_EQ(std::get<Arguments>(parsed), line.expected);
    }
}

// The help and the version, wherever they stand, are no command: they are written, and done.
TEST(ParseArguments, AnswersTheHelpAndTheVersion) {
    const std::vector<Words> lines = {
        {"--help"}, {"-h"}, {"--version"}, {"show", "--json", "--help"}, {"set", "--version"},
    };
    for (const Words& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line));
        std::ostringstream out;
        const auto parsed = ParseArguments(line, out);
        ASSERT_TRUE(std::holds_alternative<Answered>(parsed));
        EXPECT_EQ(std::get<Answered>(parsed).status, 0);
        EXPECT_NE(out.str(), "");
    }
}

struct BadLine {
    Words words;
    std::string named;  // what the message must quote or say
};

TEST(ParseArguments, NamesWhatIsWrongWithABadCommandLine) {
    const std::vector<BadLine> lines = {
        {{}, "no command"},
        {{"list"}, "not expected: list"},
        {{"--frob"}, "not expected: --frob"},
        {{"--dir=x", "show"}, "not expected: --dir=x"},
        {{"show", "--frob"}, "not expected: --frob"},
        {{"show", "-x"}, "not expected: -x"},
        {{"show", "--note"}, "--note: 1 required N missing"},
        {{"show", "--note", "--json"}, "'--json' is not a note number"},
        {{"show", "--dir="}, "--dir: 1 required DIR missing"},
        {{"show", "--dir", ""}, "--dir: needs a value"},
        {{"show", "--note", "5"}, "note '5' is outside 0 to 4"},
        {{"show", "--note", "-1"}, "note '-1' is outside 0 to 4"},
        {{"show", "--note", "99999999999"}, "note '99999999999' is outside 0 to 4"},
        {{"show", "--note", "1x"}, "'1x' is not a note number"},
        {{"show", "--note", ""}, "'' is not a note number"},
        {{"show", "--note", "1", "--note", "2"}, "--note: At Most 1"},
        {{"show", "--json=yes"}, "disallowed flag override"},
        {{"show", "cavalry.air=on"}, "not expected: cavalry.air=on"},
        {{"set", "--json", "--note", "1", "cavalry.air=on"}, "not expected: --json"},
        {{"show", "--note", "1", "set"}, "not expected: set"},
        {{"set", "cavalry.air=on"}, "--note is required"},
        {{"set", "--note", "1"}, "CORPS.FLAG is required"},
        {{"set", "--note", "1", "knights.air=on"}, "unknown corps 'knights'"},
        {{"set", "--note", "1", ".air=on"}, "unknown corps ''"},
        {{"set", "--note", "1", "剣士.air=on"}, "unknown corps '剣士'"},
        {{"set", "--note", "1", "騎馬隊.対空=on"}, "unknown flag '対空'"},
        {{"set", "--note", "1", "cavalry.sea=on"}, "unknown flag 'sea'"},
        {{"set", "--note", "1", "cavalry.air=yes"}, "unknown value 'yes'"},
        {{"set", "--note", "1", "cavalry.air="}, "missing value in 'cavalry.air='"},
        {{"set", "--note", "1", "cavalry.air"}, "'cavalry.air' is not CORPS.FLAG=on|off"},
        {{"set", "--note", "1", "cavalryair=on"}, "'cavalryair=on' is not CORPS.FLAG=on|off"},
        {{"set", "--note", "7", "cavalry.air=on"}, "note '7' is outside 0 to 4"},
        {{"backups", "--note", "5"}, "note '5' is outside 0 to 4"},
        {{"backups", "--from", "UNIT1-20261216-024500.DAT"}, "--from"},
        {{"restore"}, "--note is required"},
        {{"restore", "--note", "1", "--json"}, "not expected: --json"},
        {{"restore", "--note", "1", "--from", ""}, "--from: needs a value"},
        {{"restore", "--note", "1", "cavalry.air=on"}, "not expected: cavalry.air=on"},
    };
    for (const BadLine& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line.words));
        const auto parsed = Parse(line.words);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
        EXPECT_NE(std::get<UsageError>(parsed).message.find(line.named), std::string::npos)
            << std::get<UsageError>(parsed).message;
    }
}

TEST(ParseArguments, ABadWordNamesTheChoices) {
    const auto corps = Parse({"set", "--note", "1", "x.air=on"});
    EXPECT_NE(std::get<UsageError>(corps).message.find(
                  "(swordsmen|剣士隊, cavalry|騎馬隊, dragonknights|ドラゴンナイト, engineers|工作隊, all)"),
              std::string::npos);
    const auto flag = Parse({"set", "--note", "1", "all.x=on"});
    EXPECT_NE(std::get<UsageError>(flag).message.find("(ground|対地 or air|航空)"), std::string::npos);
}

}  // namespace
}  // namespace velmoria::cli
