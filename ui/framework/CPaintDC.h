#pragma once

#include "CWnd.h"

// The device context of one WM_PAINT, released when it goes out of scope.
class CPaintDC {
public:
    explicit CPaintDC(const CWnd& window) : m_window(window.GetSafeHwnd()) { m_hDC = ::BeginPaint(m_window, &m_paint); }
    ~CPaintDC() { ::EndPaint(m_window, &m_paint); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    void DrawIcon(int x, int y, HICON icon) const { ::DrawIcon(m_hDC, x, y, icon); }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HDC m_hDC = nullptr;
};
