/*
 * Checks how the command line's tables line up when wide Japanese and narrow characters mix.
 */
#include <gtest/gtest.h>

#include "TextTable.h"

namespace velmoria::cli {
namespace {

TEST(DisplayWidth, CountsWideCharactersTwice) {
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 0},         {"swordsmen", 9},     {"剣士隊", 6}, {"ドラゴンナイト", 14},
        {"対地", 4},     {"✓-✗", 3},           {"ｱｲｳ", 3},  // halfwidth katakana
        {"ＡＢ", 4},                                        // fullwidth Latin
        {"ノート 1", 8}, {"\xe5\x89 \xff", 4},              // bytes that are not UTF-8: a column each
    };
    for (const auto& [text, width] : cases) EXPECT_EQ(DisplayWidth(text), width) << text;
}

TEST(AlignColumns, PadsByDisplayWidth) {
    // The first column is 14 wide, so 部隊 (4) gets 10 spaces of padding and the gap of 2. The short
    // last row ends at its own last cell, with no trailing spaces.
    const std::string table = AlignColumns({{"部隊", "対地", "x"}, {"ドラゴンナイト", "✓", "y"}, {"a", "-"}}, "> ");
    EXPECT_EQ(table,
              "> 部隊            対地  x\n"
              "> ドラゴンナイト  ✓     y\n"
              "> a               -\n");
}

}  // namespace
}  // namespace velmoria::cli
