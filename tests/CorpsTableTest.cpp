#include <gtest/gtest.h>

#include <set>

#include "CorpsTable.h"
#include "ChildProcess.h"
#include "support/UnitFiles.h"

namespace velmoria {
namespace {

std::string Hex(std::uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 0xF]};
}

std::string FlagsName(CorpsFlags flags) {
    return std::string(flags.ground ? "ground" : "noground") + (flags.air ? "_air" : "_noair");
}

// The 15 flag bytes of the game's unit file, per corps, display entry first.
const std::array<std::vector<std::size_t>, 4> kFlagBytes = {{
    {25, 165, 235, 305, 375, 445},
    {515, 585, 655},
    {1145, 1215},
    {1285, 1355, 1425, 1495},
}};

TEST(CorpsTable, FlagBytesAreTheGameLayout) {
    for (Corps corps : kAllCorps) {
        const auto& expected = kFlagBytes[CorpsIndex(corps)];
        const auto& bases = CorpsTable(corps).baseOffsets;
        ASSERT_EQ(bases.size(), expected.size());
        for (std::size_t i = 0; i < bases.size(); ++i) EXPECT_EQ(bases[i] + kFlagByteOffset, expected[i]);
    }
}

struct ReadCase {
    std::uint8_t flagByte;
    CorpsFlags expected;
};

std::string ReadCaseName(const testing::TestParamInfo<ReadCase>& c) { return "byte" + Hex(c.param.flagByte); }

class ReadCorpsFlagsTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadCorpsFlagsTest, ReadsBitsZeroAndOneOfTheDisplayEntry) {
    for (Corps corps : kAllCorps) {
        UnitImage image{};
        image[kFlagBytes[CorpsIndex(corps)].front()] = GetParam().flagByte;
        EXPECT_EQ(ReadCorpsFlags(image, corps), GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(FlagBytes, ReadCorpsFlagsTest,
                         testing::Values(ReadCase{0x00, {false, false}}, ReadCase{0x01, {true, false}},
                                         ReadCase{0x02, {false, true}}, ReadCase{0xFD, {true, false}},
                                         ReadCase{0xFF, {true, true}}),
                         ReadCaseName);

TEST(ReadCorpsFlags, IgnoresTheOtherUnitsOfTheCorps) {
    UnitImage image{};
    image[1145] = 0x00;
    image[1215] = 0x03;
    EXPECT_EQ(ReadCorpsFlags(image, Corps::DragonKnights), (CorpsFlags{false, false}));
    EXPECT_FALSE(CorpsFlagsUniform(image, Corps::DragonKnights));
}

struct ApplyCase {
    std::uint8_t before;
    CorpsFlags flags;
    std::uint8_t after;
};

std::string ApplyCaseName(const testing::TestParamInfo<ApplyCase>& c) {
    return "byte" + Hex(c.param.before) + "_" + FlagsName(c.param.flags);
}

class ApplyCorpsFlagsTest : public testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyCorpsFlagsTest, SetsBitsZeroAndOneOfEveryUnitAndKeepsTheRest) {
    for (Corps corps : kAllCorps) {
        UnitImage image{};
        for (std::size_t offset : kFlagBytes[CorpsIndex(corps)]) image[offset] = GetParam().before;
        ApplyCorpsFlags(image, corps, GetParam().flags);
        for (std::size_t offset : kFlagBytes[CorpsIndex(corps)]) {
            EXPECT_EQ(image[offset], GetParam().after) << "offset " << offset;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FlagBytes, ApplyCorpsFlagsTest,
                         testing::Values(ApplyCase{0xFF, {false, false}, 0xFC}, ApplyCase{0x00, {true, true}, 0x03},
                                         ApplyCase{0xA5, {false, true}, 0xA6}, ApplyCase{0x5A, {true, false}, 0x59}),
                         ApplyCaseName);

TEST(ApplyCorpsFlags, MakesADisagreeingCorpsCarryTheShownFlags) {
    UnitImage image = test::PatternImage(3);
    image[515] = 0x41;  // shown: ground only
    image[585] = 0x42;
    image[655] = 0x43;
    ASSERT_FALSE(CorpsFlagsUniform(image, Corps::Cavalry));
    ApplyCorpsFlags(image, Corps::Cavalry, ReadCorpsFlags(image, Corps::Cavalry));
    EXPECT_EQ(image[515], 0x41);
    EXPECT_EQ(image[585], 0x41);
    EXPECT_EQ(image[655], 0x41);
    EXPECT_TRUE(CorpsFlagsUniform(image, Corps::Cavalry));
}

TEST(ApplyCorpsFlags, ChangesOnlyBitsZeroAndOneOfTheFifteenFlagBytes) {
    std::set<std::size_t> flagBytes;
    for (const auto& offsets : kFlagBytes) flagBytes.insert(offsets.begin(), offsets.end());
    ASSERT_EQ(flagBytes.size(), 15u);

    for (CorpsFlags flags : {CorpsFlags{false, false}, CorpsFlags{true, true}}) {
        const UnitImage before = test::PatternImage(9);
        UnitImage after = before;
        for (Corps corps : kAllCorps) ApplyCorpsFlags(after, corps, flags);
        std::size_t changedFlagBytes = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (flagBytes.count(i) == 0) {
                ASSERT_EQ(after[i], before[i]) << "byte " << i << " is not a flag byte";
                continue;
            }
            EXPECT_EQ(after[i] & 0xFC, before[i] & 0xFC) << "byte " << i;
            EXPECT_EQ(after[i] & 0x03, (flags.ground ? 1 : 0) | (flags.air ? 2 : 0)) << "byte " << i;
            changedFlagBytes += after[i] != before[i];
        }
        EXPECT_GT(changedFlagBytes, 0u);
    }
}

// The rule of every save: each corps's shown flags in every one of its units, bits 2 to 7 kept.
TEST(ShownFlags, GoIntoEveryUnitOfEachCorpsAndReadBack) {
    const CorpsFlagSet flags = {{{true, false}, {false, true}, {true, true}, {false, false}}};
    const UnitImage before = test::PatternImage(5);
    UnitImage after = before;
    WriteShownFlags(after, flags);
    EXPECT_EQ(ReadShownFlags(after), flags);
    for (Corps corps : kAllCorps) {
        for (std::size_t offset : kFlagBytes[CorpsIndex(corps)]) {
            EXPECT_EQ(FlagsOf(after[offset]), flags[CorpsIndex(corps)]) << "offset " << offset;
            EXPECT_EQ(after[offset] & 0xFC, before[offset] & 0xFC) << "offset " << offset;
        }
    }
}

// When the note's file changes under the window, each box the player set by hand keeps the player's
// choice, whatever the file now holds there, the same flag or another; every box the player left
// shows the file's new flag.
TEST(ShownFlags, KeepThePlayersChoicesOverTheFilesNewFlags) {
    const CorpsFlagSet chosen = {{{false, false}, {true, true}, {true, false}, {false, false}}};
    const CorpsFlagSet shown = {{{false, true}, {true, false}, {true, true}, {true, false}}};
    const CorpsFlagSet now = {{{true, true}, {false, true}, {true, false}, {false, false}}};
    // 剣士隊: both left, the game set 対地. 騎馬隊: the player ticked 対地 and unticked 航空, which the
    // game leaves unticked and ticked. ドラゴンナイト: the player's 対地, which the game ticked too, and
    // 航空 left to the game. 工作隊: both left, the game cleared 対地.
    const CorpsFlagSet kept = {{{true, true}, {true, false}, {true, false}, {false, false}}};
    EXPECT_EQ(KeepChoices(chosen, shown, now), kept);
    EXPECT_EQ(KeepChoices({}, shown, now), now);
}

#ifdef VELMORIA_PYTHON
// tools/make_sample_game.py writes the sample game's unit files with its own copy of the layout.
TEST(CorpsTable, SampleGameScriptHasTheSameLayout) {
    const std::string printLayout =
        "import importlib.util, sys\n"
        "found = importlib.util.spec_from_file_location('sample', sys.argv[1])\n"
        "sample = importlib.util.module_from_spec(found)\n"
        "found.loader.exec_module(sample)\n"
        "print(sample.UNIT_FILE_SIZE, sample.FLAG_BYTE, sample.CORPS)\n";
    const ChildResult script =
        RunToEnd(VELMORIA_PYTHON, {"-c", printLayout, VELMORIA_SAMPLE_GAME_SCRIPT}, std::chrono::seconds(60));
    ASSERT_EQ(script.ending.exitCode, 0) << script.err;

    // The core's table as Python prints a list of lists.
    std::string core = std::to_string(kUnitFileSize) + " " + std::to_string(kFlagByteOffset) + " [";
    for (Corps corps : kAllCorps) {
        core += corps == kAllCorps.front() ? "[" : ", [";
        for (std::uint16_t base : CorpsTable(corps).baseOffsets) {
            core += (base == CorpsTable(corps).baseOffsets.front() ? "" : ", ") + std::to_string(base);
        }
        core += "]";
    }
    EXPECT_EQ(script.out, core + "]\n");
}
#endif

}  // namespace
}  // namespace velmoria
