#pragma once

#include <array>
#include <string_view>

// The editor's own texts: the main window's and those of the application's boxes. The dialog
// templates and the string table carry the rest.
namespace UnitEditorTexts {

inline constexpr std::wstring_view kTitle = L"Velmoria -- Dragonknight4 for DOS --";
inline constexpr std::wstring_view kFontFace = L"ＭＳ ゴシック";
inline constexpr int kFontPointTenths = 120;
inline constexpr std::wstring_view kNoteColumn = L"ノート";

// The box for a unit file's I/O error, which only a read gives: the failure in words after the core's
// kErrorStart, and this after it.
inline constexpr std::wstring_view kFileErrorEnd = L"\nファイルを読めませんでした.";

// What the window adds to the core's message that a file changed after it was loaded: once the box
// is closed, the window shows what the file holds now, the player's changed boxes kept.
inline constexpr std::wstring_view kChangedOnDiskAdvice =
    L" 閉じると書き換えられた内容を表示します. もう一度試してください.";

// Kept as the application's registry key; the program reads and writes no settings.
inline constexpr wchar_t kRegistryKey[] = L"アプリケーション ウィザードで生成されたローカル アプリケーション";

inline constexpr std::wstring_view kNothingLoaded =
    L"保存するノートが読み込まれていないので, 何も書き込んでいません. "
    L"一覧のノートをクリックして読み込んでから保存してください.";

}  // namespace UnitEditorTexts
