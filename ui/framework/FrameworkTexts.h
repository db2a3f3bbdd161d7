#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The framework's own texts, which reach the user in the application's message box.
namespace FrameworkTexts {

// Before what an error that reached the dispatcher or start-up says of itself.
inline constexpr std::wstring_view kUnexpectedError = L"予期しないエラーが起きました";

// What DoModal throws when Windows makes no dialog of a template (UTF-8, as exceptions carry it).
inline std::string DialogNotMade(UINT templateId, DWORD systemError) {
    return "ダイアログ " + std::to_string(templateId) + " を作れませんでした (エラー " + std::to_string(systemError) +
           ")";
}

}  // namespace FrameworkTexts
