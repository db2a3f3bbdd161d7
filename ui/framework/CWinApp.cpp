#include "CWinApp.h"

#include <cstdlib>

#include "FrameworkTexts.h"
#include "ModulePath.h"
#include "WideText.h"

namespace {

CWinApp* theApp = nullptr;

// What an exception says of itself, after a colon; a full stop when it is not a std::exception.
std::wstring Detail(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return L": " + velmoria::Widen(exception.what());
    } catch (...) {
        return L".";
    }
}

}  // namespace

CWinApp* AfxGetApp() { return theApp; }

CWinApp::CWinApp() : m_appName(velmoria::ExecutableStem()) { theApp = this; }

CWinApp::~CWinApp() { theApp = nullptr; }

int CWinApp::MessageBox(const std::wstring& text, UINT type) const {
    if ((type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
    // The window the user works in: the main window, or the dialog it has open, which the box then
    // holds up until it is answered.
    const HWND main = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    const HWND owner = main ? ::GetLastActivePopup(main) : nullptr;
    return ::MessageBoxW(owner, text.c_str(), m_appName.c_str(), type);
}

void CWinApp::ReportException(std::exception_ptr error) const {
    MessageBox(std::wstring(FrameworkTexts::kUnexpectedError) + Detail(error), MB_OK | MB_ICONSTOP);
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (!app) return EXIT_FAILURE;
    try {
        app->InitInstance();
        return app->ExitInstance();
    } catch (...) {
        app->ReportException(std::current_exception());
        return EXIT_FAILURE;
    }
}
