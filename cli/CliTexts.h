#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ExitStatus.h"

// Every text velmoria-cli writes for its user, in Japanese as the window's are. The command and
// option names, the corps and flag keys beside the window's captions, and JSON's keys stay English.
namespace velmoria::cli::texts {

// The help.
inline constexpr std::string_view kProgramDescription =
    "Dragonknight4 のユニットファイル UNIT0.DAT から UNIT4.DAT の, 4つの部隊の2つのフラグを\n"
    "Velmoria のウィンドウと同じように表示して変え, 保存で置き換えた内容をバックアップから戻します.";
inline constexpr std::string_view kShowCommand =
    "各ノート (--note があればそのノートだけ) の部隊を, ウィンドウと同じフラグで表示し,\n"
    "部隊のすべてのユニットがそのフラグかどうかも示します";
inline constexpr std::string_view kSetCommand =
    "ノート N の指定したフラグを変え, 各部隊のフラグをその部隊のすべてのユニットに設定して,\n"
    "ノートを保存します";
inline constexpr std::string_view kBackupsCommand =
    "各ノート (--note があればそのノートだけ) のバックアップを古い順に, 今のファイルとの違いと一緒に\n"
    "表にし, そのあとに各バックアップの部隊を show と同じ形で表示します";
inline constexpr std::string_view kRestoreCommand =
    "ノート N の, 今の内容と違ういちばん新しいバックアップ (--from があればそのバックアップ) を\n"
    "ユニットファイルに戻します. 置き換える内容を先にバックアップに残すので, もう一度 restore\n"
    "すると, 戻したことを取り消せます";
inline constexpr std::string_view kDirOption = "ゲームのフォルダ (ないときは今のフォルダ)";
inline constexpr std::string_view kNoteOption = "ノート (必須), ";
inline constexpr std::string_view kOneNoteOption = "このノートだけ, ";
inline constexpr std::string_view kJsonOption = "JSON で出力します";
inline constexpr std::string_view kChangesOption =
    "CORPS.FLAG=on|off を1つ以上 (必須). 同じフラグは最後の指定を使います";
// The backup folder's name goes between these.
inline constexpr std::string_view kFromOptionStart = "戻すバックアップの名前 (";
inline constexpr std::string_view kFromOptionEnd = " の中のファイル名)";
inline constexpr std::string_view kHelpOption = "このヘルプを表示して終わります";
inline constexpr std::string_view kVersionOption = "バージョンを表示して終わります";
// The backup folder's name and the backups' names go between these.
inline constexpr std::string_view kBackupsKeptStart =
    "保存 (set, restore, ウィンドウ) は, 置き換える前の内容を\nユニットファイルの隣のフォルダ ";
inline constexpr std::string_view kBackupsKeptEnd = " に UNITn-YYYYMMDD-HHMMSS.DAT として残します.";
inline constexpr std::string_view kExitStatusHeading = "終了コード:";

struct ExitStatusText {
    ExitStatus status;
    std::string_view meaning;
};

// Every exit status, in order, with what it means.
inline constexpr std::array<ExitStatusText, 5> kExitStatuses = {{
    {kDone, "正常に終了しました"},
    {kNoteFailed, "ノートかバックアップを読み書きできなかったか, バックアップを戻せませんでした"},
    {kUsageError, "コマンドラインが正しくありません"},
    {kUnexpectedError, "予期しないエラー (メモリ不足など) が起きました"},
    {kUnconfirmed, "書き込みましたが, ディスクに書き出せたかを確かめられませんでした (もう一度実行しないでください)"},
}};

// The words of the parser's own help layout, by the parser's name for them. A required option says
// so in its description: the parser pads by bytes, so a Japanese word beside a name would shift
// the descriptions.
struct HelpLabel {
    std::string_view label;
    std::string_view text;
};
inline constexpr std::array<HelpLabel, 5> kHelpLabels = {{
    {"Usage", "使い方"},
    {"OPTIONS", "オプション"},
    {"SUBCOMMAND", "コマンド"},
    {"Positionals", "引数"},
    {"REQUIRED", ""},
}};
inline constexpr std::string_view kOptionsGroup = "オプション";
inline constexpr std::string_view kCommandsGroup = "コマンド";

// What is wrong with a command line. `choices` lists the words that would do.
std::string NoteRange();
std::string NotANoteNumber(std::string_view word);
std::string NoSuchNote(std::string_view word);
std::string NotAChange(std::string_view word);
std::string UnknownCorps(std::string_view corps, std::string_view change, std::string_view choices);
std::string UnknownFlag(std::string_view flag, std::string_view change, std::string_view choices);
std::string MissingValue(std::string_view change, std::string_view choices);
std::string UnknownValue(std::string_view value, std::string_view change, std::string_view choices);
inline constexpr std::string_view kEmptyValue = "値が空です.";
std::string UnexpectedWords(const std::vector<std::string>& words);
std::string NoCommand(std::string_view choices);
// The parser's own messages, which it writes in English, in Japanese.
std::string ParserMessage(const std::string& english);
// After any of them, on the same line.
std::string TryHelp(std::string_view program);

// A failure the program did not foresee, with what it says of itself on one line (`detail`, which
// may be empty), in the window's words.
std::string UnexpectedError(std::string_view detail);

// What the command line adds to the core's message that a file changed after it was read.
inline constexpr std::string_view kChangedOnDiskAdvice = " もう一度実行してください.";

// What the commands print.
inline constexpr std::string_view kCorpsHeading = "部隊";
inline constexpr std::string_view kUniformHeading = "全ユニット一致";
inline constexpr std::string_view kSet = "✓";
inline constexpr std::string_view kClear = "-";
inline constexpr std::string_view kUniform = "✓";
inline constexpr std::string_view kMixed = "✗";
inline constexpr std::string_view kNoteHeading = "ノート";
inline constexpr std::string_view kBackupHeading = "バックアップ";
inline constexpr std::string_view kDifferenceHeading = "今のファイルとの違い";
// The heading of a note's or backup's table: "ノート 1: UNIT1.DAT".
std::string NoteTitle(int note, std::string_view file);

}  // namespace velmoria::cli::texts
