#pragma once

#include <array>
#include <string_view>

// The backups dialog's own texts; its template carries the rest.
namespace BackupsTexts {

// The headings of the backups list, in the order of a row's texts: the save's date and time, the
// backup's file name, and how it differs from the note's file now.
inline constexpr std::array<std::wstring_view, 3> kColumns = {L"日時", L"ファイル名", L"今のファイルとの違い"};

// After the oldest backup's time: it holds the note as it was before this program first changed it.
inline constexpr std::wstring_view kOldest = L"(最初の状態)";

// On the status line while the selected backup holds what the note's file holds.
inline constexpr std::wstring_view kSelectedIsSame =
    L"選んだバックアップは今のファイルと同じ内容です. 戻しても何も変わりません.";

}  // namespace BackupsTexts
