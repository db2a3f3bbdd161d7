// The built program, run as a process, does what the in-process command does: main hands it the
// command line (UTF-16 on Windows, so a Japanese folder arrives whole), writes its two streams
// and exits with its status.
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "NoteSlot.h"
#include "ProgramRunner.h"
#include "support/TestFolder.h"

namespace velmoria::cli::test {
namespace {

using velmoria::test::TestFolder;

struct ProgramCase {
    Words words;
    int status;
};

TEST(Program, RunsLikeTheInProcessCommand) {
    const TestFolder game("ドラゴンナイト4 ゲーム");
    for (NoteSlot note = 0; note <= 3; ++note) {
        game.Write("UNIT" + std::to_string(note) + ".DAT", WithFlags(static_cast<std::uint8_t>(note), {}));
    }
    const std::vector<ProgramCase> cases = {
        {{"show", "--dir", game.path(), "--note", "2", "--json"}, 0},
        {{"show", "--dir", game.path()}, 1},
        {{"set", "--dir", game.path(), "--note", "1", "cavalry.air=on"}, 0},
        {{"set", "--dir", game.path(), "--note", "3", "工作隊.対地=on", "剣士隊.air=on"}, 0},
        {{"set", "--dir", game.path(), "--note", "9", "cavalry.air=on"}, 2},
        {{"set", "--dir", game.path(), "--note", "1", "剣士.air=on"}, 2},
        {{"backups", "--dir", game.path(), "--json"}, 0},
        {{"--version"}, 0},
    };
    for (const ProgramCase& programCase : cases) {
        SCOPED_TRACE(testing::PrintToString(programCase.words));
        const Outcome process = RunProgram(programCase.words);
        EXPECT_EQ(process.status, programCase.status);
        EXPECT_FALSE(process.out.empty() && process.err.empty());
        EXPECT_EQ(process, RunCli(programCase.words));
    }
    EXPECT_EQ(game.Read("UNIT1.DAT"),
              velmoria::test::Bytes(WithFlags(1, {{{false, false}, {false, true}, {false, false}, {false, false}}})));
    EXPECT_EQ(game.Read("UNIT3.DAT"),
              velmoria::test::Bytes(WithFlags(3, {{{false, true}, {false, false}, {false, false}, {true, false}}})));
}

}  // namespace
}  // namespace velmoria::cli::test
