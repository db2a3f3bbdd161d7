#pragma once

#include <windows.h>

#include <string>

// A string of the program's string table; empty when there is none.
inline std::wstring LoadResourceString(UINT id) {
    const wchar_t* text = nullptr;
    // A length of 0 asks for a pointer to the resource itself, which is not terminated.
    const int length = ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}
