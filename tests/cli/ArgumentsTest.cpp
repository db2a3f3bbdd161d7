#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "Arguments.h"
#include "support/UserTexts.h"

namespace velmoria::cli {
namespace {

using Words = std::vector<std::string>;
using velmoria::test::UsageChangeWithoutValueText;
using velmoria::test::UsageEmptyValueText;
using velmoria::test::UsageMissingText;
using velmoria::test::UsageNoCommandText;
using velmoria::test::UsageNoSuchNoteText;
using velmoria::test::UsageNotAChangeText;
using velmoria::test::UsageNotANoteNumberText;
using velmoria::test::UsageNoValueText;
using velmoria::test::UsageOnceOnlyText;
using velmoria::test::UsageTakesNoValueText;
using velmoria::test::UsageUnexpectedWordsText;
using velmoria::test::UsageUnknownCorpsText;
using velmoria::test::UsageUnknownFlagText;
using velmoria::test::UsageUnknownValueText;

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
    std::string message;  // as standard error shows it after the program's name
};

TEST(ParseArguments, SaysWhatIsWrongWithABadCommandLine) {
    const std::vector<BadLine> lines = {
        {{}, UsageNoCommandText()},
        {{"list"}, UsageUnexpectedWordsText({"list"})},
        {{"--frob"}, UsageUnexpectedWordsText({"--frob"})},
        {{"--dir=x", "show"}, UsageUnexpectedWordsText({"--dir=x"})},
        {{"show", "--frob"}, UsageUnexpectedWordsText({"--frob"})},
        {{"show", "-x"}, UsageUnexpectedWordsText({"-x"})},
        {{"show", "a", "b"}, UsageUnexpectedWordsText({"a", "b"})},
        {{"show", "--note"}, UsageNoValueText("--note")},
        {{"show", "--note", "--json"}, UsageNotANoteNumberText("--json")},
        {{"show", "--dir="}, UsageNoValueText("--dir")},
        {{"show", "--dir", ""}, UsageEmptyValueText("--dir")},
        {{"show", "--note", "5"}, UsageNoSuchNoteText("5")},
        {{"show", "--note", "-1"}, UsageNoSuchNoteText("-1")},
        {{"show", "--note", "99999999999"}, UsageNoSuchNoteText("99999999999")},
        {{"show", "--note", "1x"}, UsageNotANoteNumberText("1x")},
        {{"show", "--note", ""}, UsageNotANoteNumberText("")},
        {{"show", "--note", "1", "--note", "2"}, UsageOnceOnlyText("--note")},
        {{"show", "--json=yes"}, UsageTakesNoValueText("--json")},
        {{"show", "cavalry.air=on"}, UsageUnexpectedWordsText({"cavalry.air=on"})},
        {{"set", "--json", "--note", "1", "cavalry.air=on"}, UsageUnexpectedWordsText({"--json"})},
        {{"show", "--note", "1", "set"}, UsageUnexpectedWordsText({"set"})},
        {{"set", "cavalry.air=on"}, UsageMissingText("--note")},
        {{"set", "--note", "1"}, UsageMissingText("CORPS.FLAG")},
        {{"set", "--note", "1", "knights.air=on"}, UsageUnknownCorpsText("knights.air=on", "knights")},
        {{"set", "--note", "1", ".air=on"}, UsageUnknownCorpsText(".air=on", "")},
        {{"set", "--note", "1", "剣士.air=on"}, UsageUnknownCorpsText("剣士.air=on", "剣士")},
        {{"set", "--note", "1", "騎馬隊.対空=on"}, UsageUnknownFlagText("騎馬隊.対空=on", "対空")},
        {{"set", "--note", "1", "cavalry.sea=on"}, UsageUnknownFlagText("cavalry.sea=on", "sea")},
        {{"set", "--note", "1", "cavalry.air=yes"}, UsageUnknownValueText("cavalry.air=yes", "yes")},
        {{"set", "--note", "1", "cavalry.air="}, UsageChangeWithoutValueText("cavalry.air=")},
        {{"set", "--note", "1", "cavalry.air"}, UsageNotAChangeText("cavalry.air")},
        {{"set", "--note", "1", "cavalryair=on"}, UsageNotAChangeText("cavalryair=on")},
        {{"set", "--note", "7", "cavalry.air=on"}, UsageNoSuchNoteText("7")},
        {{"backups", "--note", "5"}, UsageNoSuchNoteText("5")},
        {{"backups", "--from", "UNIT1-20261216-024500.DAT"},
         UsageUnexpectedWordsText({"--from", "UNIT1-20261216-024500.DAT"})},
        {{"restore"}, UsageMissingText("--note")},
        {{"restore", "--note", "1", "--json"}, UsageUnexpectedWordsText({"--json"})},
        {{"restore", "--note", "1", "--from", ""}, UsageEmptyValueText("--from")},
        {{"restore", "--note", "1", "cavalry.air=on"}, UsageUnexpectedWordsText({"cavalry.air=on"})},
    };
    for (const BadLine& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line.words));
        const auto parsed = Parse(line.words);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
        EXPECT_EQ(std::get<UsageError>(parsed).message, line.message);
    }
}

}  // namespace
}  // namespace velmoria::cli
