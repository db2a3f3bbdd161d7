/*
 * Runs the `show` command in process on a folder whose five notes cover the readable, mixed,
 * wrongly sized, read-only and missing cases, and checks its table, its JSON, its error stream and
 * its status. One note that cannot be read makes the status 1 but does not stop the others from
 * being shown. The expected messages come from the shared text helpers, and the fixture's files
 * must match the note numbers and sizes given to them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "NoteMessages.h"
#include "support/BadUnitFiles.h"
#include "support/TestFolder.h"
#include "support/UserTexts.h"

namespace velmoria::cli::test {
namespace {

using velmoria::test::OpenRefusedText;
using velmoria::test::TestFolder;
using velmoria::test::WrongSizeText;

// Note 2 and 100 bytes must match what the fixture writes as UNIT2.DAT, and 4 the note it leaves
// out.
const std::string kWrongSize = WrongSizeText(2, 100);
const std::string kMissing = velmoria::test::MissingText(4);

// Swordsmen and dragon knights agree; one cavalry unit differs from the shown one; the engineers'
// display entry differs from all the others.
UnitImage MixedNote() {
    // The cavalry's entry 0 is untouched, so the corps still shows {false, true} and only stops
    // being uniform. Flipping the engineers' entry 0 changes what is shown, from {false, false} to
    // {true, false}, although the other entries still have ground off.
    UnitImage image = WithFlags(1, {{{true, false}, {false, true}, {true, true}, {false, false}}});
    FlagByte(image, Corps::Cavalry, 2) ^= FLAG_GROUND;
    FlagByte(image, Corps::Engineers, 0) ^= FLAG_GROUND;
    return image;
}

// Notes 0 and 1 readable, 2 of the wrong size, 3 read-only, 4 missing.
class ShowCommandTest : public testing::Test {
protected:
    ShowCommandTest() {
        folder.Write("UNIT0.DAT", WithFlags(0, {}));
        folder.Write("UNIT1.DAT", MixedNote());
        folder.Write("UNIT2.DAT", std::vector<std::uint8_t>(100, 0x03));
        folder.Write("UNIT3.DAT", WithFlags(3, {}));
        // Comes after the write, since the file has to get its content before it is made
        // read-only.
        folder.SetReadOnly("UNIT3.DAT");
    }

    TestFolder folder;
};

TEST_F(ShowCommandTest, PlainTableShowsTheWindowsFlagsAndWhetherEveryUnitAgrees) {
    const Outcome outcome = RunCli({"show", "--dir", folder.path(), "--note", "1"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    const CorpsFlagSet shown = {{{true, false}, {false, true}, {true, true}, {true, false}}};
    // The second list says for each corps whether its units agree: the cavalry and the engineers
    // do not.
    EXPECT_EQ(outcome.out, velmoria::test::CliNoteHeadingLine(1, "UNIT1.DAT") +
                               velmoria::test::CliCorpsTableText(shown, {true, false, true, false}));
}

TEST_F(ShowCommandTest, UnreadableNotesAreReportedAndTheOthersStillShown) {
    const auto before = folder.Snapshot();
    const Outcome outcome = RunCli({"show", "--dir", folder.path()});
    EXPECT_EQ(outcome.status, 1);
    // Errors come in note order: 2, 3, then 4.
    EXPECT_EQ(outcome.err, ErrorLines({kWrongSize, OpenRefusedText(), kMissing}));
    EXPECT_EQ(outcome.out.find(velmoria::test::CliNoteHeadingLine(0, "UNIT0.DAT")), 0u) << outcome.out;
    // A blank line separates one note's table from the next; the first starts the output with
    // nothing before it.
    EXPECT_NE(outcome.out.find("\n\n" + velmoria::test::CliNoteHeadingLine(1, "UNIT1.DAT")), std::string::npos)
        << outcome.out;
    EXPECT_EQ(outcome.out.find("UNIT2"), std::string::npos);
    EXPECT_EQ(folder.Snapshot(), before);
}

TEST_F(ShowCommandTest, JsonHasOneEntryPerNoteWithItsCorpsOrItsError) {
    const Outcome outcome = RunCli({"show", "--json", "--dir", folder.path()});
    EXPECT_EQ(outcome.status, 1);
    // Compared as exact text, which also fixes the order of the keys, the lack of spaces and the
    // newline at the end. The messages are spliced in as they are, so this holds only while they
    // contain nothing that JSON escapes.
    EXPECT_EQ(outcome.out, R"({"notes":[)"
                           R"({"note":0,"file":"UNIT0.DAT","corps":{)"
                           R"("swordsmen":{"ground":false,"air":false,"uniform":true},)"
                           R"("cavalry":{"ground":false,"air":false,"uniform":true},)"
                           R"("dragonknights":{"ground":false,"air":false,"uniform":true},)"
                           R"("engineers":{"ground":false,"air":false,"uniform":true}}},)"
                           R"({"note":1,"file":"UNIT1.DAT","corps":{)"
                           R"("swordsmen":{"ground":true,"air":false,"uniform":true},)"
                           R"("cavalry":{"ground":false,"air":true,"uniform":false},)"
                           R"("dragonknights":{"ground":true,"air":true,"uniform":true},)"
                           R"("engineers":{"ground":true,"air":false,"uniform":false}}},)"
                           R"({"note":2,"file":"UNIT2.DAT","error":")" +
                               kWrongSize +
                               R"("},)"
                               R"({"note":3,"file":"UNIT3.DAT","error":")" +
                               OpenRefusedText() +
                               R"("},)"
                               R"({"note":4,"file":"UNIT4.DAT","error":")" +
                               kMissing +
                               R"("}]})"
                               "\n");
    // With `--json` the errors are still written to the error stream as well as into the document.
    EXPECT_EQ(outcome.err, ErrorLines({kWrongSize, OpenRefusedText(), kMissing}));
}

TEST_F(ShowCommandTest, OneReadableNoteIsAllDone) {
    const Outcome outcome = RunCli({"show", "--json", "--note", "0", "--dir", folder.path()});
    // The status covers only the notes asked for, so the bad notes 2 to 4 do not count here.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.rfind(R"({"notes":[{"note":0,"file":"UNIT0.DAT","corps":{"swordsmen":)", 0), 0u);
    EXPECT_EQ(outcome.err, "");
}

// The folder's name reaches the JSON inside a message: quotes are escaped, and bytes that are not
// UTF-8 become U+FFFD, so that the output stays a document a JSON reader takes. (On Windows the
// command line arrives as UTF-16, so its words are always whole UTF-8.)
TEST_F(ShowCommandTest, JsonCarriesAnyFolderNameInAMessage) {
    std::vector<std::pair<std::string, std::string>> cases = {{"no \"such\" folder", "no \"such\" folder"}};
#ifndef _WIN32
    // Three bad bytes become two U+FFFD: one for 0xFF, which can start no character, and one for
    // E3 81 together, the beginning of a three-byte character that the space cuts short.
    cases.emplace_back("bad \xff\xe3\x81 bytes", "bad \uFFFD\uFFFD bytes");
#endif
    for (const auto& [leaf, shown] : cases) {
        SCOPED_TRACE(leaf);
        const Outcome outcome = RunCli({"show", "--json", "--note", "0", "--dir", folder.path() + "/" + leaf});
        EXPECT_EQ(outcome.status, 1);
        // Parsing throws on text that is not valid JSON or UTF-8, which fails the test, and it
        // undoes the escaping, so the message is compared with plain quotes.
        const nlohmann::json json = nlohmann::json::parse(outcome.out);
        const std::string error = json.at("notes").at(0).at("error");
        EXPECT_EQ(error, velmoria::test::FolderUnavailableText(folder.path() + "/" + shown));
    }
}

// A folder that cannot be entered fails every note in the same words, which are said once; the
// JSON still gives each note its error.
TEST_F(ShowCommandTest, FolderThatCannotBeEnteredIsReportedOnce) {
    const std::string missing = folder.path() + "/no such folder";
    const std::string said = ErrorLines({velmoria::test::FolderUnavailableText(missing)});
    EXPECT_EQ(RunCli({"show", "--dir", missing}), (Outcome{1, "", said}));
    const Outcome json = RunCli({"show", "--json", "--dir", missing});
    EXPECT_EQ(json.err, said);
    // Notes count from 0, hence the + 1.
    EXPECT_EQ(nlohmann::json::parse(json.out).at("notes").size(), static_cast<std::size_t>(kLastNote + 1));
}

}  // namespace
}  // namespace velmoria::cli::test
