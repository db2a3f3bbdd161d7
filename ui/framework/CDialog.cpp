#include "CDialog.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "CWinApp.h"
#include "FrameworkTexts.h"

namespace {

// Noexcept: should the report itself throw, the process ends here instead of unwinding through
// the system's code.
void ReportToApplication(std::exception_ptr error) noexcept {
    if (const CWinApp* app = AfxGetApp()) app->ReportException(error);
}

}  // namespace

CDialog::CDialog(UINT templateId) : m_templateId(templateId) {}

CDialog::~CDialog() {
    // No message may reach an object that is going away, and the application may not keep it as
    // its main window.
    if (m_hWnd) ::SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

INT_PTR CDialog::DoModal() {
    m_bInitialized = false;
    const INT_PTR result = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_templateId), Owner(),
                                             DialogProc, reinterpret_cast<LPARAM>(this));
    const DWORD error = ::GetLastError();
    // -1, or 0 for an owner that is no window, before any window was made.
    if (!m_bInitialized && (result == -1 || result == 0)) {
        throw std::runtime_error(FrameworkTexts::DialogNotMade(m_templateId, error));
    }
    return result;
}

// The application's main window, if it is not this dialog itself.
HWND CDialog::Owner() const {
    CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
    return main && main != this ? main->GetSafeHwnd() : nullptr;
}

BOOL CDialog::OnInitDialog() {
    DoDataExchange();
    return TRUE;
}

bool CDialog::FollowFolder(const std::wstring& folder, bool subtree) {
    m_followed = FollowedFolder{folder, subtree};
    return m_folderWatch.Start(m_hWnd, folder, subtree);
}

// Changes made while nothing watched the folder went unheard, so the dialog looks for them.
void CDialog::ResumeFollowing() {
    if (!m_followed || m_folderWatch.Watching()) return;
    m_folderWatch.Start(m_hWnd, m_followed->folder, m_followed->subtree);
    OnFollowResumed();
}

bool CDialog::OnCommand(UINT id, UINT code) {
    if (code != BN_CLICKED) return false;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    else
        return false;
    return true;
}

// Over the owner when there is one, else in the middle of the screen's work area.
void CDialog::CenterOverOwner() const {
    RECT area{};
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner)
        ::GetWindowRect(owner, &area);
    else
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const int x = area.left + (area.right - area.left - width) / 2;
    const int y = area.top + (area.bottom - area.top - height) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            const BOOL focusFirst = OnInitDialog();
            CenterOverOwner();
            return focusFirst;
        }
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam), HIWORD(wParam));
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (!OnNotify(reinterpret_cast<NMHDR*>(lParam), &result)) return FALSE;
            ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
            return TRUE;
        }
        case WM_SYSCOMMAND:
            return OnSysCommand(static_cast<UINT>(wParam), lParam);
        case WM_PAINT:
            return OnPaint();
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(OnQueryDragIcon());
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) ResumeFollowing();
            OnActivate(LOWORD(wParam));
            return FALSE;
        case WM_ENABLE:
            OnEnable(wParam != FALSE);
            return FALSE;
        case WM_DESTROY:
            m_folderWatch.Stop();
            m_followed.reset();
            OnDestroy();
            return FALSE;
        case kFolderChangedMessage:
            m_folderWatch.Acknowledge();
            OnFolderChanged();
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        dialog->m_hWnd = hwnd;
        dialog->m_bInitialized = true;
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    }
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!dialog) return FALSE;
    if (message == WM_NCDESTROY) {
        // The window is gone: the object must not reach it, or a later window with its handle.
        ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        dialog->m_hWnd = nullptr;
        return FALSE;
    }
    try {
        return dialog->Dispatch(message, wParam, lParam);
    } catch (...) {
        ReportToApplication(std::current_exception());
        // A dialog whose controls were not all set up is never shown: it ends before it first appears.
        if (message == WM_INITDIALOG) ::EndDialog(hwnd, -1);
    }
    return TRUE;
}
