// The player's guide, the README's part between its two guide marks, against the texts the programs
// show: each has its row in the table of messages of the program that shows it, in the Japanese part
// and again in the English one, and the guide speaks no builders' words.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/UserTexts.h"

namespace velmoria::test {
namespace {

// A guide's row shows a part that varies as "…": the note is note 1, and a number stands for
// itself until it is replaced.
constexpr std::string_view kVaries = "…";
constexpr std::uint64_t kSomeNumber = 987654321;
constexpr NoteSlot kNote = 1;

std::string ShownAsInTheGuide(std::string text) {
    const std::string number = std::to_string(kSomeNumber);
    for (std::size_t at = text.find(number); at != std::string::npos; at = text.find(number, at)) {
        text.replace(at, number.size(), kVaries);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

struct Message {
    std::string text;
    bool window;  // shown by Velmoria.exe
    bool cli;     // shown by velmoria-cli
};

std::vector<Message> EveryMessage() {
    const std::string_view v = kVaries;
    const int someDialog = static_cast<int>(kSomeNumber);
    const std::vector<std::pair<std::string, std::pair<bool, bool>>> texts = {
        {MissingText(kNote), {true, true}},
        {OpenRefusedText(), {true, true}},
        {WrongSizeText(kNote, kSomeNumber), {true, true}},
        {FolderUnavailableText(v), {true, true}},
        {FolderUnreadableText(v), {true, true}},
        {WindowChangedOnDiskText(kNote), {true, false}},
        {CliChangedOnDiskText(kNote), {false, true}},
        {BackupFailedText(kNote, v), {true, true}},
        {SaveFailedText(kNote, v), {true, true}},
        {SwapNotFlushedText(kNote, v), {true, true}},
        {BackupFolderIsFileReason(), {true, true}},
        {GenericFailureReason(""), {true, true}},
        {AccessDeniedReason(""), {true, true}},
        {DiskFullReason(""), {true, true}},
        {HardIOReason(""), {true, true}},
        {NoBackupText(kNote), {false, true}},
        {BackupMissingText(v), {true, true}},
        {BackupOfOtherNoteText(v, kNote), {false, true}},
        {BackupWrongSizeText(v, kSomeNumber), {true, true}},
        {BackupNotAFileText(v), {true, true}},
        {RestoredText(v, kNote), {true, true}},
        {AlreadyRestoredText(v, kNote), {true, true}},
        {RestoredOverDamagedText(v, kNote, v), {true, true}},
        {NoBackupsText(), {true, true}},
        {NothingLoadedText(), {true, false}},
        {FileErrorBoxText(v), {true, false}},
        {SelectedIsSameText(), {true, false}},
        {UnexpectedErrorText(v), {true, true}},
        {UnexpectedErrorText(""), {false, true}},
        {DialogNotMadeTextStart(someDialog), {true, false}},
        {TryHelpText(), {false, true}},
    };
    std::vector<Message> messages;
    for (const auto& [text, programs] : texts)
        messages.push_back({ShownAsInTheGuide(text), programs.first, programs.second});
    return messages;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> GuideLines() {
    std::ifstream readme(VELMORIA_README, std::ios::binary);
    std::ostringstream text;
    text << readme.rdbuf();
    std::vector<std::string> guide;
    bool inside = false;
    for (const std::string& line : Lines(text.str())) {
        if (line.starts_with("<!-- player's guide:")) inside = true;
        if (line == "<!-- end of the player's guide -->") inside = false;
        if (inside) guide.push_back(line);
    }
    return guide;
}

// The rows of the tables under the headings that `isItsHeading` takes, in the guide's part that
// starts at the second-level heading `part` and ends at the next.
std::vector<std::string> RowsUnder(const std::vector<std::string>& guide, std::string_view part,
                                   const std::function<bool(std::string_view)>& isItsHeading) {
    std::vector<std::string> rows;
    bool inPart = false;
    bool underIt = false;
    for (const std::string& line : guide) {
        if (line.starts_with("## ")) inPart = line.substr(3) == part;
        if (line.starts_with("#")) underIt = inPart && isItsHeading(line);
        if (underIt && line.starts_with("|")) rows.push_back(std::regex_replace(line, std::regex(R"(\\\|)"), "|"));
    }
    return rows;
}

// A message's row shows each of its lines in code, as the program shows it.
bool HasItsRow(const std::vector<std::string>& rows, const std::string& message) {
    for (const std::string& row : rows) {
        bool all = true;
        for (const std::string& line : Lines(message)) all = all && row.find("`" + line + "`") != std::string::npos;
        if (all) return true;
    }
    return false;
}

// Headings capitalise as their language does: "Messages of ...", "Reasons (messages of ...)".
std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

struct Part {
    std::string_view heading;
    std::string_view messagesWord;
};
constexpr Part kParts[] = {{"使い方", "メッセージ"}, {"User's guide", "Messages"}};

TEST(Guide, EveryMessageHasItsRowInItsProgramsTableInBothLanguages) {
    const std::vector<std::string> guide = GuideLines();
    ASSERT_FALSE(guide.empty()) << "no guide between the README's marks";
    for (const Part& part : kParts) {
        for (const std::string_view program : {std::string_view("Velmoria.exe"), std::string_view("velmoria-cli")}) {
            SCOPED_TRACE(std::string(part.heading) + ", " + std::string(program));
            const auto isItsTable = [&](std::string_view heading) {
                const std::string lower = AsciiLower(heading);
                return lower.find(AsciiLower(program)) != std::string::npos &&
                       lower.find(AsciiLower(part.messagesWord)) != std::string::npos;
            };
            const std::vector<std::string> rows = RowsUnder(guide, part.heading, isItsTable);
            ASSERT_FALSE(rows.empty()) << "no table of the program's messages";
            for (const Message& message : EveryMessage()) {
                if (!(program == "Velmoria.exe" ? message.window : message.cli)) continue;
                EXPECT_TRUE(HasItsRow(rows, message.text)) << "no row for `" << message.text << "`";
            }
        }
    }
}

// The builders' words, which a player cannot act on: how a save reaches the disk, and on which
// file system.
TEST(Guide, SpeaksNoBuildersWords) {
    const std::regex builders(R"(fsync|FlushFileBuffers|MOVEFILE_WRITE_THROUGH|\bNTFS\b|\bFAT\b|\bpipes?\b|パイプ)",
                              std::regex::icase);
    for (const std::string& line : GuideLines()) {
        std::smatch word;
        EXPECT_FALSE(std::regex_search(line, word, builders)) << "\"" << word.str() << "\" in: " << line;
    }
}

}  // namespace
}  // namespace velmoria::test
