#include "CliTexts.h"

#include "NoteSlot.h"

namespace velmoria::cli::texts {
namespace {

// Appended to a string made first: GCC 12 at -O3 takes `"'" + std::string(...)` for an overlapping
// copy (-Wrestrict), a false alarm that stops the optimised build.
std::string Quoted(std::string_view word) {
    std::string quoted(1, '\'');
    quoted.append(word).push_back('\'');
    return quoted;
}

// One of the parser's messages in Japanese: the option the parser names before `marker` goes
// between `start` and `end`.
struct ParserText {
    std::string_view marker;
    std::string_view start;
    std::string_view end;
};

constexpr std::array<ParserText, 4> kParserTexts = {{
    {": 1 required ", "", " に値がありません."},
    {": At Most 1 required but received ", "", " は1回だけ指定してください."},
    {" was given a disallowed flag override", "--", " は値を取りません."},  // named without its dashes
    {" is required", "", " がありません."},
}};

}  // namespace

std::string NoteRange() { return std::to_string(kFirstNote) + " から " + std::to_string(kLastNote); }

std::string NotANoteNumber(std::string_view word) {
    return Quoted(word) + " はノートの番号ではありません (" + NoteRange() + ").";
}

std::string NoSuchNote(std::string_view word) {
    return "ノート " + Quoted(word) + " はありません (" + NoteRange() + ").";
}

std::string NotAChange(std::string_view word) { return Quoted(word) + " は CORPS.FLAG=on|off の形ではありません."; }

std::string UnknownCorps(std::string_view corps, std::string_view change, std::string_view choices) {
    return Quoted(change) + " の部隊 " + Quoted(corps) + " はありません (" + std::string(choices) + ").";
}

std::string UnknownFlag(std::string_view flag, std::string_view change, std::string_view choices) {
    return Quoted(change) + " のフラグ " + Quoted(flag) + " はありません (" + std::string(choices) + ").";
}

std::string MissingValue(std::string_view change, std::string_view choices) {
    return Quoted(change) + " に値がありません (" + std::string(choices) + ").";
}

std::string UnknownValue(std::string_view value, std::string_view change, std::string_view choices) {
    return Quoted(change) + " の値 " + Quoted(value) + " は使えません (" + std::string(choices) + ").";
}

std::string UnexpectedWords(const std::vector<std::string>& words) {
    std::string text = "不明な引数です:";
    for (const std::string& word : words) text.append(" ").append(Quoted(word));
    return text + ".";
}

std::string NoCommand(std::string_view choices) { return "コマンドを指定してください (" + std::string(choices) + ")."; }

std::string ParserMessage(const std::string& english) {
    for (const ParserText& text : kParserTexts) {
        const std::size_t at = english.find(text.marker);
        if (at == std::string::npos) continue;
        return std::string(text.start) + english.substr(0, at) + std::string(text.end);
    }
    return english;  // a check of ours, already in Japanese after the option's name
}

std::string TryHelp(std::string_view program) {
    return "使い方は " + Quoted(std::string(program) + " --help") + " で表示されます.";
}

std::string UnexpectedError(std::string_view detail) {
    const std::string text = "予期しないエラーが起きました";
    return detail.empty() ? text + "." : text + ": " + std::string(detail);
}

std::string NoteTitle(int note, std::string_view file) {
    return "ノート " + std::to_string(note) + ": " + std::string(file);
}

}  // namespace velmoria::cli::texts
