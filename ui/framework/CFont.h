#pragma once

#include <windows.h>

#include <string>

// A GDI font owned by this object and deleted with it.
class CFont {
public:
    CFont() = default;
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // A font of `pointTenths` tenths of a point as character height on the screen, default weight
    // and character set; false when the system makes none.
    bool CreatePointFont(int pointTenths, const std::wstring& faceName);

    HFONT GetSafeHandle() const { return m_hFont; }

private:
    HFONT m_hFont = nullptr;
};
