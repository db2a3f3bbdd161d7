#pragma once

#include <windows.h>

#include <string>

// A menu this program adds items to; the menu belongs to its window.
class CMenu {
public:
    static CMenu SystemMenuOf(HWND window) { return CMenu(::GetSystemMenu(window, FALSE)); }

    explicit operator bool() const { return m_hMenu != nullptr; }
    void AppendSeparator() const { ::AppendMenuW(m_hMenu, MF_SEPARATOR, 0, nullptr); }
    void AppendItem(UINT_PTR command, const std::wstring& text) const {
        ::AppendMenuW(m_hMenu, MF_STRING, command, text.c_str());
    }

private:
    explicit CMenu(HMENU menu) : m_hMenu(menu) {}
    HMENU m_hMenu;
};
