/*
 * Puts the outcomes of loads, saves, restores and backup reads into Japanese text for the user.
 * Most functions pair a NoteProblem with a sentence that Text joins from names and fixed phrases;
 * they touch no file and keep no state, so the caller passes in what it learned, such as a size or
 * a reason. A FileError takes two steps: DescribeFileError words it, and that text then serves as
 * a message's reason or as its whole text. A message with kNothingWritten fits only where the
 * note's file was left as it was.
 */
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

// Generic stays first, since DescribeFileError falls back to the front entry. The size must match
// the entries: a spare one would be zeroed, with an empty text that a search could find.
constexpr std::array<KindText, 6> kKindTexts = {{
    {FileErrorKind::Generic, "ファイルの読み書きでエラーが発生しました."},
    {FileErrorKind::AccessDenied, "アクセスが拒否されました."},
    {FileErrorKind::SharingViolation, "共有違反が発生しました. ほかのプログラムがファイルを使っています."},
    {FileErrorKind::DiskFull, "ディスクがいっぱいです."},
    {FileErrorKind::EndOfFile, "ファイルの終わりを越えて読もうとしました."},
    {FileErrorKind::HardIO, "ハードウェアの入出力エラーが発生しました."},
}};

// The phrases several messages share, each written once.
constexpr std::string_view kNothingWritten = "何も書き込んでいません.";

// The parts are views, often of temporaries such as a std::to_string result, which live until the
// end of the caller's full expression. They are copied here, so the returned string depends on
// none of them.
std::string Text(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

// "… の大きさが N バイトです. ユニットファイルは 14000 バイトのはずなので, ": what a file of the wrong size
// is told, before what was not done.
std::string WrongSizeOf(std::string_view file, std::uint64_t actualSize) {
    return Text({file, " の大きさが ", std::to_string(actualSize), " バイトです. ユニットファイルは ",
                 std::to_string(kUnitFileSize), " バイトのはずなので, "});
}

}  // namespace

NoteMessage MissingMessage(NoteSlot slot) { return {NoteProblem::Missing, NoteFileName(slot) + " が見つかりません."}; }

// Names no file, so that a note and a backup that will not open can share it.
NoteMessage OpenRefusedMessage() {
    return {NoteProblem::OpenRefused, Text({kErrorStart, "ファイルが開けませんでした."})};
}

NoteMessage WrongSizeMessage(NoteSlot slot, std::uint64_t actualSize) {
    return {NoteProblem::WrongSize, WrongSizeOf(NoteFileName(slot), actualSize) + "読み込みませんでした."};
}

NoteMessage FolderUnavailableMessage(const std::string& folder) {
    return {NoteProblem::FolderUnavailable,
            Text({kErrorStart, "フォルダ ", folder, " に移動できませんでした. ", kNothingWritten})};
}

NoteMessage FolderUnreadableMessage(const std::string& folder) {
    return {NoteProblem::FolderUnreadable,
            Text({kErrorStart, "フォルダ ", folder, " を開けませんでした. ", kNothingWritten})};
}

NoteMessage ChangedOnDiskMessage(NoteSlot slot) {
    return {NoteProblem::ChangedOnDisk,
            Text({NoteFileName(slot), " は読み込んだ後で書き換えられています. ", kNothingWritten})};
}

NoteMessage BackupFailedMessage(NoteSlot slot, const std::string& reason) {
    return {NoteProblem::BackupFailed, Text({NoteFileName(slot), " のバックアップを ", kBackupFolder,
                                             " に作れなかったので, ", kNothingWritten, " ", reason})};
}

std::string BackupFolderIsFileReason() {
    return std::string(kBackupFolder) + " という名前のファイルがあり, フォルダを作れません.";
}

NoteMessage SaveFailedMessage(NoteSlot slot, const std::string& reason) {
    return {NoteProblem::SaveFailed,
            Text({NoteFileName(slot), " を書き換えられなかったので, ", kNothingWritten, " ", reason})};
}

// Has the same signature as CreatedNotFlushedMessage, as FlushSwapped takes either one as a
// function pointer.
NoteMessage SwapNotFlushedMessage(NoteSlot slot, const std::string& reason) {
    return {NoteProblem::SwapNotFlushed,
            Text({NoteFileName(slot), " は新しい内容になりましたが, ディスクに書き出せたかを確かめられませんでした. ",
                  kBackupFolder, " に前の内容があります. ", reason})};
}

// Shares its problem value with SwapNotFlushedMessage, but points to no earlier content in the
// backup folder, because the file was missing and nothing was kept.
NoteMessage CreatedNotFlushedMessage(NoteSlot slot, const std::string& reason) {
    return {NoteProblem::SwapNotFlushed,
            Text({NoteFileName(slot), " を作りましたが, ディスクに書き出せたかを確かめられませんでした. ", reason})};
}

NoteMessage NoBackupMessage(NoteSlot slot) {
    return {NoteProblem::NoBackup,
            Text({NoteFileName(slot), " のバックアップは ", kBackupFolder, " にありません. ", kNothingWritten})};
}

NoteMessage BackupMissingMessage(const std::string& name) {
    return {NoteProblem::BackupMissing,
            Text({"バックアップ ", name, " は ", kBackupFolder, " にありません. ", kNothingWritten})};
}

NoteMessage BackupOfOtherNoteMessage(const std::string& name, NoteSlot slot) {
    return {NoteProblem::BackupOfOtherNote,
            Text({name, " は ", NoteFileName(slot), " のバックアップではありません. ", kNothingWritten})};
}

NoteMessage BackupWrongSizeMessage(const std::string& name, std::uint64_t actualSize) {
    // The phrase is made a string first, as a string_view cannot be added to a std::string with +.
    return {NoteProblem::BackupWrongSize,
            WrongSizeOf("バックアップ " + name, actualSize) + std::string(kNothingWritten)};
}

NoteMessage BackupNotAFileMessage(const std::string& name) {
    return {NoteProblem::BackupNotAFile, Text({"バックアップ ", name, " はファイルではありません. ", kNothingWritten})};
}

NoteMessage ReadFailedMessage(const std::string& description) { return {NoteProblem::ReadFailed, description}; }

std::string RestoredText(NoteSlot slot, const Restored& restored) {
    const std::string file = NoteFileName(slot);
    // Tested first, so a restore that changed nothing never mentions a kept file, whatever keptAs
    // holds.
    if (!restored.changed) return Text({file, " はすでに ", restored.backup, " と同じ内容です. ", kNothingWritten});
    std::string text = restored.backup + " を " + file + " に戻しました.";
    if (restored.keptAs) {
        text += Text({" それまでの ", file, " はユニットファイルではなかったので, ", kBackupFolder, " に ",
                      *restored.keptAs, " として残しました."});
    }
    return text;
}

std::string DescribeFileError(const FileError& error) {
    const auto found = std::ranges::find(kKindTexts, error.kind(), &KindText::kind);
    // A kind that the table lacks gets the Generic text, so the description is never empty. With a
    // path P, DiskFull gives "P: ディスクがいっぱいです."; without one, the sentence stands alone.
    const std::string_view text = found == kKindTexts.end() ? kKindTexts.front().text : found->text;
    if (error.path().empty()) return std::string(text);
    return error.path() + ": " + std::string(text);
}

}  // namespace velmoria
