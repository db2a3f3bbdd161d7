#pragma once

#include <array>
#include <string_view>

// The main window's own texts; the dialog template carries the rest.
namespace UnitEditorTexts {

inline constexpr std::wstring_view kTitle = L"Velmoria -- Dragonknight4 for DOS --";
inline constexpr std::wstring_view kFontFace = L"ＭＳ ゴシック";
inline constexpr int kFontPointTenths = 120;
inline constexpr std::wstring_view kNoteColumn = L"ノート";

// Row r of the list is note r, whose file is UNITr.DAT.
inline constexpr std::array<std::wstring_view, 5> kNotes = {
    L"青色のノート", L"赤色のノート", L"緑色のノート", L"黄色のノート", L"水色のノート",
};

inline constexpr std::wstring_view kNothingLoaded =
    L"保存するノートが読み込まれていないので, 何も書き込みませんでした. "
    L"一覧のノートをクリックして読み込んでから変更してください.";

}  // namespace UnitEditorTexts
