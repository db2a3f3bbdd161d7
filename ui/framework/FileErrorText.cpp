/*
 * Builds the message for a failed file operation by joining the file's path, a sentence looked up
 * by error kind and a closing line about the unit file.
 */
#include "FileErrorText.h"

#include <array>
#include <string_view>

namespace {

struct KindText {
    velmoria::FileErrorKind kind;
    std::string_view text;  // follows the file's name
};

// Generic must stay last: TextOf falls back on the last row for a kind not listed here.
constexpr std::array<KindText, 6> kKindTexts = {{
    {velmoria::FileErrorKind::AccessDenied, " へのアクセスが拒否されました."},
    {velmoria::FileErrorKind::SharingViolation, " は他のプログラムが使用中です."},
    {velmoria::FileErrorKind::DiskFull, " を書き込む途中でディスクがいっぱいになりました."},
    {velmoria::FileErrorKind::EndOfFile, " を読み込む途中でファイルが終わりました."},
    {velmoria::FileErrorKind::HardIO, " の読み書きでハードウェアのエラーが起きました."},
    {velmoria::FileErrorKind::Generic, " の読み書きでエラーが起きました."},
}};

std::string_view TextOf(velmoria::FileErrorKind kind) {
    for (const KindText& entry : kKindTexts) {
        if (entry.kind == kind) return entry.text;
    }
    return kKindTexts.back().text;
}

}  // namespace

std::string FileErrorText(const velmoria::FileError& error) {
    // The table's texts continue a sentence, so an error without a path still needs a subject.
    const std::string file = error.path().empty() ? std::string("ファイル") : error.path();
    std::string text = "Error : " + file + std::string(TextOf(error.kind()));
    // The generic text names no cause, so the error number follows it: 5 gives " (エラー コード 5)".
    if (error.kind() == velmoria::FileErrorKind::Generic) {
        text += " (エラー コード " + std::to_string(error.osError()) + ")";
    }
    // Saves go through a replacement file, so a failure never leaves the unit file half written.
    return text + "\nユニットファイルの内容は変更されていません.";
}
