#pragma once

#include <array>
#include <string_view>

// The notes' names, as the main window's list and the backups dialog's box show them: row r is
// note r, whose file is UNITr.DAT.
namespace NoteTexts {

inline constexpr std::array<std::wstring_view, 5> kNotes = {
    L"青色のノート", L"赤色のノート", L"緑色のノート", L"黄色のノート", L"水色のノート",
};

}  // namespace NoteTexts
