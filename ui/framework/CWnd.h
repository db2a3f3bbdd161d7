#pragma once

#include <windows.h>

#include <string>

// A window or control this program talks to by handle. It never owns the window.
class CWnd {
public:
    virtual ~CWnd() = default;

    HWND GetSafeHwnd() const { return m_hWnd; }
    void Attach(HWND hwnd) { m_hWnd = hwnd; }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    // Queued: handled once the window's thread next takes its messages.
    void PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    void SetFont(HFONT font, bool redraw = true) const {
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    }
    void SetWindowText(const std::wstring& text) const { ::SetWindowTextW(m_hWnd, text.c_str()); }
    RECT GetClientRect() const {
        RECT rect{};
        ::GetClientRect(m_hWnd, &rect);
        return rect;
    }
    bool IsIconic() const { return ::IsIconic(m_hWnd) != FALSE; }
    void EnableWindow(bool enable) const { ::EnableWindow(m_hWnd, enable); }
    // False while disabled, as a window is while a box or dialog it owns is open over it.
    bool IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd) != FALSE; }
    void SetFocus() const { ::SetFocus(m_hWnd); }
    bool HasFocus() const { return ::GetFocus() == m_hWnd; }

protected:
    HWND m_hWnd = nullptr;
};
