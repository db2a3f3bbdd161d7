#include "UnitEditorApp.h"

#include <commctrl.h>

#include "UnitEditorDlg.h"

CUnitEditorApp theApp;

BOOL CUnitEditorApp::InitInstance() {
    // Registers the list-view class that the main dialog's template names.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    // Kept as the application's registry key; the program reads and writes no settings.
    SetRegistryKey(L"アプリケーション ウィザードで生成されたローカル アプリケーション");

    CUnitEditorDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // The dialog was the whole run: end the process rather than enter a message loop.
    return FALSE;
}
