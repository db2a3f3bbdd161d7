#include "UserTexts.h"

#include <array>

namespace velmoria::test {
namespace {

std::string Unit(NoteSlot slot) { return "UNIT" + std::to_string(slot) + ".DAT"; }

std::string Failure(std::string_view path, std::string_view what) {
    return path.empty() ? std::string(what) : std::string(path) + ": " + std::string(what);
}

}  // namespace

std::string MissingText(NoteSlot slot) { return Unit(slot) + " が見つかりません."; }

std::string OpenRefusedText() { return "Error : ファイルが開けませんでした."; }

std::string WrongSizeText(NoteSlot slot, std::uint64_t size) {
    return Unit(slot) + " の大きさが " + std::to_string(size) +
           " バイトです. ユニットファイルは 14000 バイトのはずなので, 読み込みませんでした.";
}

std::string FolderUnavailableText(std::string_view folder) {
    return "Error : フォルダ " + std::string(folder) + " に移動できませんでした. 何も書き込んでいません.";
}

std::string FolderUnreadableText(std::string_view folder) {
    return "Error : フォルダ " + std::string(folder) + " を開けませんでした. 何も書き込んでいません.";
}

std::string ChangedOnDiskText(NoteSlot slot) {
    return Unit(slot) +
           " は読み込んだ後で書き換えられています. 何も書き込んでいません. ノートをクリックして読み込み直してください.";
}

std::string BackupFailedText(NoteSlot slot, std::string_view reason) {
    return Unit(slot) + " のバックアップを velmoria-backup に作れなかったので, 何も書き込んでいません. " +
           std::string(reason);
}

std::string SaveFailedText(NoteSlot slot, std::string_view reason) {
    return Unit(slot) + " を書き換えられなかったので, 何も書き込んでいません. " + std::string(reason);
}

std::string SwapNotFlushedText(NoteSlot slot, std::string_view reason) {
    return Unit(slot) +
           " は新しい内容になりましたが, ディスクに書き出せたかを確かめられませんでした. "
           "velmoria-backup に前の内容があります. " +
           std::string(reason);
}

std::string BackupFolderIsFileReason() { return "velmoria-backup という名前のファイルがあり, フォルダを作れません."; }

std::string GenericFailureReason(std::string_view path) {
    return Failure(path, "ファイルの読み書きでエラーが発生しました.");
}

std::string AccessDeniedReason(std::string_view path) { return Failure(path, "アクセスが拒否されました."); }

std::string DiskFullReason(std::string_view path) { return Failure(path, "ディスクがいっぱいです."); }

std::string HardIOReason(std::string_view path) { return Failure(path, "ハードウェアの入出力エラーが発生しました."); }

std::string NoBackupText(NoteSlot slot) {
    return Unit(slot) + " のバックアップは velmoria-backup にありません. 何も書き込んでいません.";
}

std::string BackupMissingText(std::string_view backup) {
    return "バックアップ " + std::string(backup) + " は velmoria-backup にありません. 何も書き込んでいません.";
}

std::string BackupOfOtherNoteText(std::string_view backup, NoteSlot slot) {
    return std::string(backup) + " は " + Unit(slot) + " のバックアップではありません. 何も書き込んでいません.";
}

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

std::string AlreadyRestoredText(std::string_view backup, NoteSlot slot) {
    return Unit(slot) + " はすでに " + std::string(backup) + " と同じ内容です. 何も書き込んでいません.";
}

std::string RestoredOverDamagedText(std::string_view backup, NoteSlot slot, std::string_view keptAs) {
    return RestoredText(backup, slot) + " それまでの " + Unit(slot) +
           " はユニットファイルではなかったので, velmoria-backup に " + std::string(keptAs) + " として残しました.";
}

std::string WindowTitleText() { return "Velmoria -- Dragonknight4 for DOS --"; }

std::string NoteRowText(NoteSlot slot) {
    constexpr std::array<const char*, 5> kRows = {"青色のノート", "赤色のノート", "緑色のノート", "黄色のノート",
                                                  "水色のノート"};
    return kRows.at(static_cast<std::size_t>(slot));
}

std::string NoteColumnText() { return "ノート"; }

std::string ChangeButtonText() { return "変 更 す る"; }

std::string ExitButtonText() { return "終 了 す る"; }

std::string NothingLoadedText() {
    return "保存するノートが読み込まれていないので, 何も書き込んでいません. "
           "一覧のノートをクリックして読み込んでから変更してください.";
}

std::string AboutBoxTitleText() { return "バージョン情報 Velmoria"; }

std::string MessageBoxTitleText() { return "Velmoria"; }

std::string FileErrorBoxText(std::string_view failure) {
    return "Error : " + std::string(failure) + "\n何も書き込んでいません.";
}

std::string CliErrorLine(std::string_view problem) { return "velmoria-cli: " + std::string(problem) + "\n"; }

std::string TryHelpLine() { return "使い方は 'velmoria-cli --help' で表示されます.\n"; }

std::string NoBackupsText() { return "バックアップはありません."; }

std::string CliUnexpectedText(std::string_view detail) {
    if (detail.empty()) return "予期しないエラーで止まりました.";
    return "予期しないエラーで止まりました: " + std::string(detail);
}

std::string SelectedIsSameText() { return "選んだバックアップは今のファイルと同じ内容です. 戻しても何も変わりません."; }

std::string UnexpectedErrorText(std::string_view detail) {
    return "予期しないエラーが起きました: " + std::string(detail);
}

std::string DialogNotMadeTextStart(int dialogId) {
    return "ダイアログ " + std::to_string(dialogId) + " を作れませんでした";
}

}  // namespace velmoria::test
