/*
 * Checks what the commands share rather than what each one does: how usage errors, help, version
 * and failed reads end, with which status and on which stream. The tests run whole command lines
 * through RunCli and mostly compare status, output and error together. Those on FiveNotes start
 * from a folder of distinguishable notes and, where nothing may be written, compare it with the
 * same content afterwards. Failures are injected by handing RunCli a FaultyFileSystem whose
 * callback receives the path and may throw.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "support/UserTexts.h"
#include "FileError.h"
#include "NoteSlot.h"
#include "support/FaultyFileSystem.h"
#include "VelmoriaVersion.h"
#include "support/TestFolder.h"

namespace velmoria::cli::test {
namespace {

using velmoria::test::Bytes;
using velmoria::test::TestFolder;

// Each note is filled from its own seed, 40 plus its number, so note 2 is built from 42 and
// content that lands in the wrong note shows as a mismatch.
class FiveNotes : public testing::Test {
protected:
    FiveNotes() {
        for (NoteSlot note = kFirstNote; note <= kLastNote; ++note) folder.Write(Name(note), WithFlags(Seed(note), {}));
    }

    static std::string Name(NoteSlot note) { return "UNIT" + std::to_string(note) + ".DAT"; }
    static std::uint8_t Seed(NoteSlot note) { return static_cast<std::uint8_t>(40 + note); }

    // Compares every note with the content the constructor wrote, then counts the folder's
    // entries, so that an added file or a new backup folder fails too. It no longer holds once a
    // test has saved a note successfully.
    void ExpectUntouched() const {
        for (NoteSlot note = kFirstNote; note <= kLastNote; ++note)
            EXPECT_EQ(folder.Read(Name(note)), Bytes(WithFlags(Seed(note), {})));
        EXPECT_EQ(folder.Entries().size(), 5u);
    }

    TestFolder folder;
};

TEST_F(FiveNotes, UsageErrorsNameTheProblemAndWriteNothing) {
    const std::string dir = folder.path();
    // The third line puts a valid change before an unknown corps: a set that applied changes while
    // still parsing would alter note 1 and be caught by ExpectUntouched. The fourth leaves out the
    // note, and the fifth gives set an option that show and backups take.
    const std::vector<Words> lines = {
        {"set", "--dir", dir, "--note", "9", "all.air=on"},
        {"set", "--dir", dir, "--note", "1", "all.air=maybe"},
        {"set", "--dir", dir, "--note", "1", "cavalry.air=on", "pikemen.air=on"},
        {"set", "--dir", dir, "all.air=on"},
        {"set", "--dir", dir, "--note", "1", "--json", "cavalry.air=on"},
        {"show", "--dir", dir, "--bogus"},
        {"frobnicate", "--dir", dir},
    };
    // All lines share one folder, which works because each must leave it exactly as the next
    // expects it.
    for (const Words& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line));
        const Outcome outcome = RunCli(line);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix check.
        EXPECT_EQ(outcome.err.rfind("velmoria-cli: ", 0), 0u) << outcome.err;
        // One line: the problem, then where to read how to write it.
        EXPECT_TRUE(outcome.err.ends_with(" " + velmoria::test::TryHelpText() + "\n")) << outcome.err;
        EXPECT_EQ(std::ranges::count(outcome.err, '\n'), 1) << outcome.err;
        ExpectUntouched();
    }
}

// A relative folder is taken from the current folder, for every note alike.
TEST_F(FiveNotes, RelativeFolderServesEveryNote) {
    // This moves the whole test process to the folder's parent, where the folder's bare name is a
    // valid relative path.
    std::filesystem::current_path(folder.At(".."));
    // The path ends in a "." component, so parent_path drops that and filename then gives the
    // folder's own name.
    const std::string leaf = velmoria::test::Utf8FromPath(folder.At(".").parent_path().filename());
    const Outcome outcome = RunCli({"show", "--dir", leaf});
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    // The last note is the one looked for, so a relative folder that resolved only for the earlier
    // notes would fail here.
    EXPECT_NE(outcome.out.find(velmoria::test::CliNoteHeadingLine(4, "UNIT4.DAT")), std::string::npos) << outcome.out;
}

TEST(HelpAndVersion, AreWrittenToStandardOutput) {
    const Outcome help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const std::string command : {"show", "set", "backups", "restore"}) {
        // The line breaks on both sides match the name only as a heading, not where it occurs
        // within a sentence or a usage line.
        EXPECT_NE(help.out.find("\n" + command + "\n"), std::string::npos) << command;
    }
    EXPECT_NE(help.out.find("CORPS.FLAG=on|off"), std::string::npos);
    EXPECT_TRUE(help.out.starts_with(velmoria::test::CliHelpDescriptionText() + "\n")) << help.out;
    EXPECT_TRUE(help.out.ends_with("\n" + velmoria::test::CliHelpFooterText(true))) << help.out;

    // The version macro has to expand to a string literal, because it is joined to its neighbours
    // by literal concatenation.
    EXPECT_EQ(RunCli({"--version"}), (Outcome{0, "velmoria-cli " VELMORIA_VERSION_TEXT "\n", ""}));
}

struct CommandHelp {
    std::string command;
    bool listsChanges;  // CORPS and FLAG, which only set reads
};

TEST(HelpAndVersion, HelpAfterACommandIsThatCommandsAlone) {
    const std::vector<CommandHelp> commands = {{"show", false}, {"set", true}, {"backups", false}, {"restore", false}};
    for (const CommandHelp& command : commands) {
        SCOPED_TRACE(command.command);
        const Outcome help = RunCli({command.command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_NE(help.out.find(velmoria::test::CliUsageLine(command.command)), std::string::npos) << help.out;
        // The whole help heads each command's part with its name on a line of its own.
        for (const CommandHelp& any : commands) EXPECT_EQ(help.out.find("\n" + any.command + "\n"), std::string::npos);
        // Comparing the two truth values checks both directions: the section must be there for set
        // and must be absent for the other three.
        EXPECT_EQ(help.out.find("\nCORPS: ") != std::string::npos, command.listsChanges);
        EXPECT_TRUE(help.out.ends_with("\n" + velmoria::test::CliHelpFooterText(command.listsChanges))) << help.out;
        EXPECT_EQ(RunCli({command.command, "-h"}), help);
    }
}

// Both commands must give the same message, since set too reads the note before it can change it.
TEST_F(FiveNotes, FileErrorAfterTheOpenIsReportedWithItsKindAndPath) {
    // The unit files fail as a bad disk would once they are open.
    velmoria::test::FaultyFileSystem fs(velmoria::test::FaultStep::ReadNote,
                                        velmoria::test::Throws(FileErrorKind::HardIO));
    const std::string path = velmoria::test::Utf8FromPath(folder.At("UNIT1.DAT"));
    const std::string expected = ErrorLines({velmoria::test::HardIOReason(path)});
    const std::vector<Words> lines = {{"show", "--dir", folder.path(), "--note", "1"},
                                      {"set", "--dir", folder.path(), "--note", "1", "all.ground=on"}};
    for (const Words& line : lines) {
        SCOPED_TRACE(testing::PrintToString(line));
        EXPECT_EQ(RunCli(line, fs), (Outcome{1, "", expected}));
        ExpectUntouched();
    }
}

// A note whose read fails after the open is that note's failure alone: show and backups still give
// every other note, the ones before it and after it, and report it in its place.
TEST_F(FiveNotes, NoteThatFailsToReadLeavesTheOthersShown) {
    const std::string failing = velmoria::test::Utf8FromPath(folder.At("UNIT2.DAT"));
    // Throws returns a fault, which is called here at once with the path. For any other path the
    // callback returns normally and the read goes on.
    velmoria::test::FaultyFileSystem fs(velmoria::test::FaultStep::ReadNote, [&](const std::string& path) {
        if (path == failing) velmoria::test::Throws(FileErrorKind::HardIO)(path);
    });
    const std::string error = velmoria::test::HardIOReason(failing);

    const Outcome shown = RunCli({"show", "--dir", folder.path()}, fs);
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.err, ErrorLines({error}));
    std::string others;
    // The expected text is put together from single-note runs without the fault, joined by one
    // extra newline. Exact equality then shows that the failing note leaves neither a heading nor
    // a gap in the output.
    for (NoteSlot note : {0, 1, 3, 4}) {
        others +=
            (others.empty() ? "" : "\n") + RunCli({"show", "--dir", folder.path(), "--note", std::to_string(note)}).out;
    }
    EXPECT_EQ(shown.out, others);

    const Outcome json = RunCli({"show", "--json", "--dir", folder.path()}, fs);
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, ErrorLines({error}));
    const nlohmann::json notes = nlohmann::json::parse(json.out).at("notes");
    // The failing note keeps its entry, so an index into the array is still the note's number.
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes.at(2).at("error").get<std::string>(), error);
    for (int note : {0, 1, 3, 4}) EXPECT_TRUE(notes.at(note).contains("corps")) << note;

    // Its backups are listed all the same, without how they differ from it.
    ASSERT_EQ(RunCli({"set", "--dir", folder.path(), "--note", "2", "all.air=on"}).status, 0);
    // The set before this runs without the fault, because through fs it could not read note 2 and
    // would make no backup.
    const Outcome backups = RunCli({"backups", "--json", "--dir", folder.path(), "--note", "2"}, fs);
    EXPECT_EQ(backups.status, 1);
    EXPECT_EQ(backups.err, ErrorLines({error}));
    const nlohmann::json listed = nlohmann::json::parse(backups.out).at("backups");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.at(0).at("file").get<std::string>(), folder.Entries(velmoria::test::kBackups).at(0));
    EXPECT_TRUE(listed.at(0).at("difference").is_null());
}

// Whatever the program did not foresee ends it with one line on standard error and status 3, never
// in terminate; nothing is written.
TEST_F(FiveNotes, UnexpectedFailureEndsInOneLineAndItsOwnStatus) {
    // The detail is the text expected inside the reported message, and is empty when the thrown
    // value carries none.
    struct Unexpected {
        const char* what;
        velmoria::test::Fault fault;
        std::string detail;
    };
    // The first case has a line break in its message that must come out as a space, or the report
    // would take two lines. The text of bad_alloc differs between standard libraries, so it is
    // asked for at run time. The int is not derived from std::exception, so only a catch-all
    // handler can stop it.
    const std::vector<Unexpected> cases = {
        {"a standard exception", [](const std::string&) { throw std::runtime_error("out of\nmemory"); },
         "out of memory"},
        {"out of memory", [](const std::string&) { throw std::bad_alloc(); }, std::bad_alloc().what()},
        {"anything else", [](const std::string&) { throw 42; }, ""},
    };
    const std::vector<Words> lines = {{"show", "--dir", folder.path(), "--note", "1"},
                                      {"set", "--dir", folder.path(), "--note", "1", "all.ground=on"}};
    for (const Unexpected& unexpected : cases) {
        velmoria::test::FaultyFileSystem fs(velmoria::test::FaultStep::ReadNote, unexpected.fault);
        for (const Words& line : lines) {
            SCOPED_TRACE(std::string(unexpected.what) + ": " + testing::PrintToString(line));
            // Status 3 sets these failures apart from the 1 of a file error and the 2 of a usage
            // error.
            EXPECT_EQ(RunCli(line, fs),
                      (Outcome{3, "", ErrorLines({velmoria::test::UnexpectedErrorText(unexpected.detail)})}));
            ExpectUntouched();
        }
    }
}

}  // namespace
}  // namespace velmoria::cli::test
