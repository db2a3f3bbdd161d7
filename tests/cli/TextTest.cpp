#include <gtest/gtest.h>

#include "Json.h"
#include "TextTable.h"

namespace velmoria::cli {
namespace {

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsTheRest) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", R"("")"},
        {"UNIT1.DAT が見つかりません.", R"("UNIT1.DAT が見つかりません.")"},
        {R"(C:\ゲーム\"x")", R"("C:\\ゲーム\\\"x\"")"},
        {"a\nb\tc\r\b\f", R"("a\nb\tc\r\b\f")"},
        {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f)" "\x7f\""},
        {std::string("\0", 1), R"("\u0000")"},
        {"\xff" "a\xe3\x81", R"("\ufffda\ufffd\ufffd")"},      // stray byte, cut-off sequence
        {"\xc0\xaf\xed\xa0\x80", R"("\ufffd\ufffd\ufffd\ufffd\ufffd")"},  // overlong, surrogate
        {"\xf0\x9f\x90\x89", "\"\xf0\x9f\x90\x89\""},  // outside the BMP, kept as it is
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << json;
}

TEST(DisplayWidth, CountsWideCharactersTwice) {
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 0},
        {"swordsmen", 9},
        {"剣士隊", 6},
        {"ドラゴンナイト", 14},
        {"対地", 4},
        {"✓-✗", 3},
        {"ｱｲｳ", 3},       // halfwidth katakana
        {"ＡＢ", 4},      // fullwidth Latin
        {"ノート 1", 8},
    };
    for (const auto& [text, width] : cases) EXPECT_EQ(DisplayWidth(text), width) << text;
}

TEST(AlignColumns, PadsByDisplayWidth) {
    const std::string table = AlignColumns({{"部隊", "対地", "x"}, {"ドラゴンナイト", "✓", "y"}, {"a", "-"}}, "> ");
    EXPECT_EQ(table,
              "> 部隊            対地  x\n"
              "> ドラゴンナイト  ✓     y\n"
              "> a               -\n");
}

}  // namespace
}  // namespace velmoria::cli
