/*
 * Spells out in Japanese what the user is expected to be told, from file errors and restore
 * results to captions, menus and command-line help. Longer messages are put together from shorter
 * ones: Unit names the note's file, Failure sets a path before a reason, and the outcome of a
 * Reason function becomes the tail of messages such as SaveFailedText. The functions share no
 * changing state and print nothing, so they can be called in any order. Spaces, full stops and
 * line ends belong to the texts, so altering one alters what a comparison accepts.
 */
#include "UserTexts.h"

#include <array>

namespace velmoria::test {
namespace {

// Slot 1 gives "UNIT1.DAT". The number is not checked, so a slot outside 0 to 4 yields a name just
// as well.
std::string Unit(NoteSlot slot) { return "UNIT" + std::to_string(slot) + ".DAT"; }

// An empty path leaves out the colon too: "a" and "b" give "a: b", while "" and "b" give plain
// "b".
std::string Failure(std::string_view path, std::string_view what) {
    return path.empty() ? std::string(what) : std::string(path) + ": " + std::string(what);
}

}  // namespace

std::string MissingText(NoteSlot slot) { return Unit(slot) + " が見つかりません."; }

std::string OpenRefusedText() { return "Error : ファイルが開けませんでした."; }

// The expected size stands as digits inside the sentence, here and in BackupWrongSizeText, and
// does not follow kUnitFileSize.
std::string WrongSizeText(NoteSlot slot, std::uint64_t size) {
    return Unit(slot) + " の大きさが " + std::to_string(size) +
           " バイトです. ユニットファイルは 14000 バイトのはずなので, 読み込みませんでした.";
}

std::string FolderUnavailableText(std::string_view folder) {
    return "Error : フォルダ " + std::string(folder) + " に移動できませんでした. 何も書き込んでいません.";
}

// Differs from FolderUnavailableText in the verb alone: this folder could not be opened, that one
// could not be entered.
std::string FolderUnreadableText(std::string_view folder) {
    return "Error : フォルダ " + std::string(folder) + " を開けませんでした. 何も書き込んでいません.";
}

// The part that the window and the command line have in common; each adds its own advice on how to
// go on.
std::string ChangedOnDiskText(NoteSlot slot) {
    return Unit(slot) + " は読み込んだ後で書き換えられています. 何も書き込んでいません.";
}

// The added text starts with the space that separates it from the shared sentence.
std::string WindowChangedOnDiskText(NoteSlot slot) {
    return ChangedOnDiskText(slot) + " 閉じると書き換えられた内容を表示します. もう一度試してください.";
}

std::string CliChangedOnDiskText(NoteSlot slot) { return ChangedOnDiskText(slot) + " もう一度実行してください."; }

// `reason` is a complete sentence, such as AccessDeniedReason returns, and is added unchanged. An
// empty one would leave a space at the end.
std::string BackupFailedText(NoteSlot slot, std::string_view reason) {
    return Unit(slot) + " のバックアップを velmoria-backup に作れなかったので, 何も書き込んでいません. " +
           std::string(reason);
}

std::string SaveFailedText(NoteSlot slot, std::string_view reason) {
    return Unit(slot) + " を書き換えられなかったので, 何も書き込んでいません. " + std::string(reason);
}

// Unlike SaveFailedText, this reports a file that already has its new content, with only the flush
// in doubt, so it must not say that nothing was written.
std::string SwapNotFlushedText(NoteSlot slot, std::string_view reason) {
    return Unit(slot) +
           " は新しい内容になりましたが, ディスクに書き出せたかを確かめられませんでした. "
           "velmoria-backup に前の内容があります. " +
           std::string(reason);
}

// A newly created file replaced nothing, so no backup with earlier content is mentioned.
std::string CreatedNotFlushedText(NoteSlot slot, std::string_view reason) {
    return Unit(slot) + " を作りましたが, ディスクに書き出せたかを確かめられませんでした. " + std::string(reason);
}

// Takes no path, as the sentence itself names the entry that is in the way.
std::string BackupFolderIsFileReason() { return "velmoria-backup という名前のファイルがあり, フォルダを作れません."; }

std::string GenericFailureReason(std::string_view path) {
    return Failure(path, "ファイルの読み書きでエラーが発生しました.");
}

std::string AccessDeniedReason(std::string_view path) { return Failure(path, "アクセスが拒否されました."); }

std::string DiskFullReason(std::string_view path) { return Failure(path, "ディスクがいっぱいです."); }

std::string HardIOReason(std::string_view path) { return Failure(path, "ハードウェアの入出力エラーが発生しました."); }

std::string SharingViolationReason(std::string_view path) {
    return Failure(path, "共有違反が発生しました. ほかのプログラムがファイルを使っています.");
}

std::string EndOfFileReason(std::string_view path) {
    return Failure(path, "ファイルの終わりを越えて読もうとしました.");
}

// Names the note, since no backup was found to name; BackupMissingText is for a backup asked for
// by name.
std::string NoBackupText(NoteSlot slot) {
    return Unit(slot) + " のバックアップは velmoria-backup にありません. 何も書き込んでいません.";
}

std::string BackupMissingText(std::string_view backup) {
    return "バックアップ " + std::string(backup) + " は velmoria-backup にありません. 何も書き込んでいません.";
}

// Also expected for names that are no backup's at all, such as "notes.txt".
std::string BackupOfOtherNoteText(std::string_view backup, NoteSlot slot) {
    return std::string(backup) + " は " + Unit(slot) + " のバックアップではありません. 何も書き込んでいません.";
}

// Ends by saying that nothing was written, where WrongSizeText says that the file was not loaded.
std::string BackupWrongSizeText(std::string_view backup, std::uint64_t size) {
    return "バックアップ " + std::string(backup) + " の大きさが " + std::to_string(size) +
           " バイトです. ユニットファイルは 14000 バイトのはずなので, 何も書き込んでいません.";
}

std::string BackupNotAFileText(std::string_view backup) {
    return "バックアップ " + std::string(backup) + " はファイルではありません. 何も書き込んでいません.";
}

std::string RestoredText(std::string_view backup, NoteSlot slot) {
    return std::string(backup) + " を " + Unit(slot) + " に戻しました.";
}

// Takes the backup first, as RestoredText does, though the sentence names the note first.
std::string AlreadyRestoredText(std::string_view backup, NoteSlot slot) {
    return Unit(slot) + " はすでに " + std::string(backup) + " と同じ内容です. 何も書き込んでいません.";
}

// `keptAs` is the name under which the replaced file, which was no unit file, was kept in the
// backup folder.
std::string RestoredOverDamagedText(std::string_view backup, NoteSlot slot, std::string_view keptAs) {
    return RestoredText(backup, slot) + " それまでの " + Unit(slot) +
           " はユニットファイルではなかったので, velmoria-backup に " + std::string(keptAs) + " として残しました.";
}

// The order must match CorpsIndex. An index past the end throws std::out_of_range rather than
// giving a wrong caption.
std::string CorpsCaptionText(Corps corps) {
    constexpr std::array<const char*, 4> kCaptions = {"剣士隊", "騎馬隊", "ドラゴンナイト", "工作隊"};
    return kCaptions.at(CorpsIndex(corps));
}

// Ordered by FlagIndex, ground before air.
std::string FlagCaptionText(Flag flag) {
    constexpr std::array<const char*, 2> kCaptions = {"対地", "航空"};
    return kCaptions.at(FlagIndex(flag));
}

std::string SameContentText() { return "同じ内容"; }

// Keeps the order in which the corps are given and sets a comma only between parts: two corps and
// `otherBytes` may give "剣士隊, 騎馬隊, フラグ以外". With no corps and no other bytes the result is empty,
// not SameContentText.
std::string DifferenceWordsText(std::initializer_list<Corps> corps, bool otherBytes) {
    std::string text;
    for (Corps each : corps) text.append(text.empty() ? "" : ", ").append(CorpsCaptionText(each));
    if (otherBytes) text.append(text.empty() ? "" : ", ").append("フラグ以外");
    return text;
}

std::string UnusableBackupText() { return "使えません"; }

std::string WindowTitleText() { return "Velmoria -- Dragonknight4 for DOS --"; }

// Rows follow the slot numbers, from blue for 0 to light blue for 4. A negative slot turns into a
// huge index in the cast, so at() throws for it as well.
std::string NoteRowText(NoteSlot slot) {
    constexpr std::array<const char*, 5> kRows = {"青色のノート", "赤色のノート", "緑色のノート", "黄色のノート",
                                                  "水色のノート"};
    return kRows.at(static_cast<std::size_t>(slot));
}

std::string NoteColumnText() { return "ノート"; }

// The spaces between the characters are part of the label, as in ExitButtonText.
std::string ChangeButtonText() { return "変 更 す る"; }

std::string ExitButtonText() { return "終 了 す る"; }

std::string NothingLoadedText() {
    return "保存するノートが読み込まれていないので, 何も書き込んでいません. "
           "一覧のノートをクリックして読み込んでから保存してください.";
}

// The ampersand marks B as the menu's access key and is not drawn, but it is in the string a test
// reads back from the menu.
std::string BackupsMenuText() { return "バックアップから戻す(&B)..."; }

std::string AboutMenuText() { return "バージョン情報 Velmoria(&A)..."; }

std::string AboutBoxTitleText() { return "バージョン情報 Velmoria"; }

std::string MessageBoxTitleText() { return "Velmoria"; }

// One string with a line break inside it: the failure first, then the statement that the file
// could not be read.
std::string FileErrorBoxText(std::string_view failure) {
    return "Error : " + std::string(failure) + "\nファイルを読めませんでした.";
}

// Ends with a newline, so it is a full line of output; texts such as TryHelpText leave the newline
// to the caller.
std::string CliErrorLine(std::string_view problem) { return "velmoria-cli: " + std::string(problem) + "\n"; }

std::string TryHelpText() { return "使い方は 'velmoria-cli --help' で表示されます."; }

std::string NoBackupsText() { return "バックアップはありません."; }

std::string CliHelpDescriptionText() {
    return "Dragonknight4 のユニットファイル UNIT0.DAT から UNIT4.DAT の, 4つの部隊の2つのフラグを\n"
           "Velmoria のウィンドウと同じように表示して変え, 保存で置き換えた内容をバックアップから戻します.";
}

std::string CliUsageLine(std::string_view command) {
    return "使い方: velmoria-cli " + std::string(command) + " [オプション]";
}

// `changes` puts the accepted corps and flag words before the shared part, for a command that
// takes them. The shared part, on backups and exit codes, is the same either way.
std::string CliHelpFooterText(bool changes) {
    const std::string shared =
        "保存 (set, restore, ウィンドウ) は, 置き換える前の内容を\n"
        "ユニットファイルの隣のフォルダ velmoria-backup に UNITn-YYYYMMDD-HHMMSS.DAT として残します.\n"
        "\n"
        "終了コード:\n"
        "  0  正常に終了しました\n"
        "  1  ノートかバックアップを読み書きできなかったか, バックアップを戻せませんでした\n"
        "  2  コマンドラインが正しくありません\n"
        "  3  予期しないエラー (メモリ不足など) が起きました\n"
        "  4  書き込みましたが, ディスクに書き出せたかを確かめられませんでした (もう一度実行しないでください)\n";
    if (!changes) return shared;
    return "CORPS: swordsmen|剣士隊, cavalry|騎馬隊, dragonknights|ドラゴンナイト, engineers|工作隊, all\n"
           "FLAG:  ground|対地, air|航空\n"
           "\n" +
           shared;
}

std::string UsageNoCommandText() { return "コマンドを指定してください (show, set, backups, restore)."; }

// Quotes each word with a space before it: "a" and "b" give "不明な引数です: 'a' 'b'.".
std::string UsageUnexpectedWordsText(std::initializer_list<std::string_view> words) {
    std::string text = "不明な引数です:";
    for (std::string_view word : words) text.append(" '").append(word).append("'");
    return text + ".";
}

std::string UsageNoValueText(std::string_view option) { return std::string(option) + " に値がありません."; }

std::string UsageEmptyValueText(std::string_view option) { return std::string(option) + ": 値が空です."; }

std::string UsageOnceOnlyText(std::string_view option) { return std::string(option) + " は1回だけ指定してください."; }

std::string UsageTakesNoValueText(std::string_view option) { return std::string(option) + " は値を取りません."; }

std::string UsageMissingText(std::string_view option) { return std::string(option) + " がありません."; }

// Says that the word is no note number; UsageNoSuchNoteText says that there is no such note. Both
// state the range 0 to 4.
std::string UsageNotANoteNumberText(std::string_view word) {
    return "--note: '" + std::string(word) + "' はノートの番号ではありません (0 から 4).";
}

std::string UsageNoSuchNoteText(std::string_view word) {
    return "--note: ノート '" + std::string(word) + "' はありません (0 から 4).";
}

// `change` is the argument as a whole and `corps` the part of it that was not recognised, so the
// message quotes both.
std::string UsageUnknownCorpsText(std::string_view change, std::string_view corps) {
    return "CORPS.FLAG: '" + std::string(change) + "' の部隊 '" + std::string(corps) +
           "' はありません (swordsmen|剣士隊, cavalry|騎馬隊, dragonknights|ドラゴンナイト, engineers|工作隊, all).";
}

std::string UsageUnknownFlagText(std::string_view change, std::string_view flag) {
    return "CORPS.FLAG: '" + std::string(change) + "' のフラグ '" + std::string(flag) +
           "' はありません (ground|対地, air|航空).";
}

std::string UsageUnknownValueText(std::string_view change, std::string_view value) {
    return "CORPS.FLAG: '" + std::string(change) + "' の値 '" + std::string(value) + "' は使えません (on, off).";
}

// For a change that lacks its value; UsageNotAChangeText is for one that does not have the
// CORPS.FLAG=on|off form.
std::string UsageChangeWithoutValueText(std::string_view change) {
    return "CORPS.FLAG: '" + std::string(change) + "' に値がありません (on, off).";
}

std::string UsageNotAChangeText(std::string_view change) {
    return "CORPS.FLAG: '" + std::string(change) + "' は CORPS.FLAG=on|off の形ではありません.";
}

std::string SelectedIsSameText() { return "選んだバックアップは今のファイルと同じ内容です. 戻しても何も変わりません."; }

std::string BackupsDialogTitleText() { return "バックアップから戻す"; }

std::string NoteLabelText() { return "ノート(&N):"; }

std::string RestoreButtonText() { return "戻す"; }

std::string CloseButtonText() { return "閉じる"; }

// In column order from left to right, so a test can compare by position.
std::vector<std::string> BackupColumnTexts() { return {"日時", "ファイル名", "今のファイルとの違い"}; }

std::string OldestBackupText() { return "(最初の状態)"; }

std::vector<std::string> CliBackupHeadingTexts() { return {"ノート", "バックアップ", "今のファイルとの違い"}; }

std::string CliNoteHeadingLine(NoteSlot slot, std::string_view file) {
    return "ノート " + std::to_string(slot) + ": " + std::string(file) + "\n";
}

// Expects the flags and `uniform` both indexed by CorpsIndex. A caption of three characters is 6
// columns wide and gets 10 spaces, the seven of ドラゴンナイト are 14 wide and get 2, so both fill 16.
std::string CliCorpsTableText(const CorpsFlagSet& shown, const std::array<bool, kAllCorps.size()>& uniform) {
    // The first column is 16 wide, and a kanji or katakana takes two.
    constexpr std::array<std::size_t, 4> kCaptionPadding = {10, 10, 2, 10};
    // One sign and five spaces make 6 columns, as wide as a flag's two-character caption with the
    // two spaces after it in the heading.
    const auto mark = [](bool set) { return set ? "✓     " : "-     "; };
    std::string text =
        "  部隊            " + FlagCaptionText(Flag::Ground) + "  " + FlagCaptionText(Flag::Air) + "  全ユニット一致\n";
    for (Corps corps : kAllCorps) {
        const std::size_t i = CorpsIndex(corps);
        text.append("  ").append(CorpsCaptionText(corps)).append(kCaptionPadding.at(i), ' ');
        // The last column is not padded, and a corps whose units disagree shows ✗ there rather
        // than the dash of an unset flag.
        text.append(mark(shown.at(i).ground)).append(mark(shown.at(i).air)).append(uniform.at(i) ? "✓" : "✗");
        text.append("\n");
    }
    return text;
}

std::string EditorFileDescriptionText() { return "Dragonknight4 ユニット フラグ エディタ"; }

std::string CliFileDescriptionText() { return "Dragonknight4 ユニット フラグ エディタ (コマンドライン)"; }

// Without a detail the sentence ends in a full stop; with one, a colon and the detail follow, and
// no full stop is added.
std::string UnexpectedErrorText(std::string_view detail) {
    if (detail.empty()) return "予期しないエラーが起きました.";
    return "予期しないエラーが起きました: " + std::string(detail);
}

// Only the beginning of a message, with no full stop, so it is to be compared as a prefix.
std::string DialogNotMadeTextStart(int dialogId) {
    return "ダイアログ " + std::to_string(dialogId) + " を作れませんでした";
}

}  // namespace velmoria::test
