#include "CFont.h"

CFont::~CFont() {
    if (m_hFont) ::DeleteObject(m_hFont);
}

bool CFont::CreatePointFont(int pointTenths, const std::wstring& faceName) {
    HDC screen = ::GetDC(nullptr);
    const int pixelsPerInch = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);

    LOGFONTW logFont{};
    // Negative: a character height, not a cell height. 720 = tenths of a point per inch.
    logFont.lfHeight = -(pixelsPerInch * pointTenths / 720);
    logFont.lfCharSet = DEFAULT_CHARSET;
    faceName.copy(logFont.lfFaceName, LF_FACESIZE - 1);

    if (m_hFont) ::DeleteObject(m_hFont);
    m_hFont = ::CreateFontIndirectW(&logFont);
    return m_hFont != nullptr;
}
