#include "CWinApp.h"

#include "FileError.h"
#include "ModulePath.h"
#include "WideText.h"

namespace {

CWinApp* theApp = nullptr;

std::wstring NameWithoutFolderAndExtension(const std::wstring& path) {
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

}  // namespace

CWinApp* AfxGetApp() { return theApp; }

CWinApp::CWinApp() : m_appName(NameWithoutFolderAndExtension(ExecutablePath())) { theApp = this; }

CWinApp::~CWinApp() { theApp = nullptr; }

int CWinApp::MessageBox(const std::wstring& text, UINT type) const {
    if ((type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
    const HWND owner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    return ::MessageBoxW(owner, text.c_str(), m_appName.c_str(), type);
}

void CWinApp::ReportFileError(const velmoria::FileError& error) const {
    // Saves go through a replacement file, so a failure never leaves a unit file half written.
    const std::string text = "Error : " + velmoria::DescribeFileError(error) + "\nユニットファイルの内容は変更されていません.";
    MessageBox(velmoria::Widen(text), MB_OK | MB_ICONSTOP);
}

void CWinApp::ReportUnexpectedError(const std::exception& error) const {
    MessageBox(L"予期しないエラーが起きました: " + velmoria::Widen(error.what()), MB_OK | MB_ICONSTOP);
}
