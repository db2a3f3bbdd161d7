#include "NoteMessages.h"

#include <algorithm>
#include <array>

#include "BackupFolder.h"
#include "FileError.h"
#include "Restored.h"
#include "UnitImage.h"

namespace velmoria {
namespace {

// What each kind of file error says.
struct KindText {
    FileErrorKind kind;
    std::string_view text;
};

constexpr std::array<KindText, 6> kKindTexts = {{
    {FileErrorKind::Generic, "ファイルの読み書きでエラーが発生しました."},
    {FileErrorKind::AccessDenied, "アクセスが拒否されました."},
    {FileErrorKind::SharingViolation, "共有違反が発生しました. ほかのプログラムがファイルを使っています."},
    {FileErrorKind::DiskFull, "ディスクがいっぱいです."},
    {FileErrorKind::EndOfFile, "ファイルの終わりを越えて読もうとしました."},
    {FileErrorKind::HardIO, "ハードウェアの入出力エラーが発生しました."},
}};

}  // namespace

NoteMessage MissingMessage(NoteSlot slot) { return {NoteProblem::Missing, NoteFileName(slot) + " が見つかりません."}; }

NoteMessage OpenRefusedMessage() { return {NoteProblem::OpenRefused, "Error : ファイルが開けませんでした."}; }

NoteMessage WrongSizeMessage(NoteSlot slot, std::uint64_t actualSize) {
    return {NoteProblem::WrongSize, NoteFileName(slot) + " の大きさが " + std::to_string(actualSize) +
                                        " バイトです. ユニットファイルは " + std::to_string(kUnitFileSize) +
                                        " バイトのはずなので, 読み込みませんでした."};
}

NoteMessage FolderUnavailableMessage(const std::string& folder) {
    return {NoteProblem::FolderUnavailable,
            "Error : フォルダ " + folder + " に移動できませんでした. 何も書き込んでいません."};
}

NoteMessage FolderUnreadableMessage(const std::string& folder) {
    return {NoteProblem::FolderUnavailable,
            "Error : フォルダ " + folder + " を開けませんでした. 何も書き込んでいません."};
}

NoteMessage ChangedOnDiskMessage(NoteSlot slot) {
    return {NoteProblem::ChangedOnDisk,
            NoteFileName(slot) + " は読み込んだ後で書き換えられています. 何も書き込んでいません."};
}

NoteMessage BackupFailedMessage(NoteSlot slot, const std::string& reason) {
    return {NoteProblem::BackupFailed, NoteFileName(slot) + " のバックアップを " + std::string(kBackupFolder) +
                                           " に作れなかったので, 何も書き込んでいません. " + reason};
}

std::string BackupFolderIsFileReason() {
    return std::string(kBackupFolder) + " という名前のファイルがあり, フォルダを作れません.";
}

NoteMessage SaveFailedMessage(NoteSlot slot, const std::string& reason) {
    return {NoteProblem::SaveFailed,
            NoteFileName(slot) + " を書き換えられなかったので, 何も書き込んでいません. " + reason};
}

NoteMessage SwapNotFlushedMessage(NoteSlot slot, const std::string& reason) {
    return {NoteProblem::SwapNotFlushed,
            NoteFileName(slot) + " は新しい内容になりましたが, ディスクに書き出せたかを確かめられませんでした. " +
                std::string(kBackupFolder) + " に前の内容があります. " + reason};
}

NoteMessage CreatedNotFlushedMessage(NoteSlot slot, const std::string& reason) {
    return {NoteProblem::SwapNotFlushed,
            NoteFileName(slot) + " を作りましたが, ディスクに書き出せたかを確かめられませんでした. " + reason};
}

NoteMessage NoBackupMessage(NoteSlot slot) {
    return {NoteProblem::NoBackup, NoteFileName(slot) + " のバックアップは " + std::string(kBackupFolder) +
                                       " にありません. 何も書き込んでいません."};
}

NoteMessage BackupMissingMessage(const std::string& name) {
    return {NoteProblem::BackupMissing,
            "バックアップ " + name + " は " + std::string(kBackupFolder) + " にありません. 何も書き込んでいません."};
}

NoteMessage BackupOfOtherNoteMessage(const std::string& name, NoteSlot slot) {
    return {NoteProblem::BackupOfOtherNote,
            name + " は " + NoteFileName(slot) + " のバックアップではありません. 何も書き込んでいません."};
}

NoteMessage BackupWrongSizeMessage(const std::string& name, std::uint64_t actualSize) {
    return {NoteProblem::BackupWrongSize, "バックアップ " + name + " の大きさが " + std::to_string(actualSize) +
                                              " バイトです. ユニットファイルは " + std::to_string(kUnitFileSize) +
                                              " バイトのはずなので, 何も書き込んでいません."};
}

NoteMessage BackupNotAFileMessage(const std::string& name) {
    return {NoteProblem::BackupNotAFile, "バックアップ " + name + " はファイルではありません. 何も書き込んでいません."};
}

NoteMessage ReadFailedMessage(const std::string& description) { return {NoteProblem::ReadFailed, description}; }

std::string RestoredText(NoteSlot slot, const Restored& restored) {
    const std::string file = NoteFileName(slot);
    if (!restored.changed) return file + " はすでに " + restored.backup + " と同じ内容です. 何も書き込んでいません.";
    std::string text = restored.backup + " を " + file + " に戻しました.";
    if (restored.keptAs) {
        text += " それまでの " + file + " はユニットファイルではなかったので, " + std::string(kBackupFolder) + " に " +
                *restored.keptAs + " として残しました.";
    }
    return text;
}

std::string DescribeFileError(const FileError& error) {
    const auto found = std::ranges::find(kKindTexts, error.kind(), &KindText::kind);
    const std::string_view text = found == kKindTexts.end() ? kKindTexts.front().text : found->text;
    if (error.path().empty()) return std::string(text);
    return error.path() + ": " + std::string(text);
}

}  // namespace velmoria
