#include "FileError.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmoria {
namespace {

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

FileError::FileError(FileErrorKind kind, std::string path, long osError)
    : std::runtime_error("file error " + std::to_string(static_cast<int>(kind)) + " (" + std::to_string(osError) +
                         "): " + path),
      kind_(kind),
      path_(std::move(path)),
      osError_(osError) {}

std::string DescribeFileError(const FileError& error) {
    const auto found = std::ranges::find(kKindTexts, error.kind(), &KindText::kind);
    const std::string_view text = found == kKindTexts.end() ? kKindTexts.front().text : found->text;
    if (error.path().empty()) return std::string(text);
    return error.path() + ": " + std::string(text);
}

}  // namespace velmoria
