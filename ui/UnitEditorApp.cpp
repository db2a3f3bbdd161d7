#include "UnitEditorApp.h"

#include <commctrl.h>

#include <string>

#include "FileError.h"
#include "UnitEditorDlg.h"
#include "WideText.h"

CUnitEditorApp theApp;

BOOL CUnitEditorApp::InitInstance() {
    // Registers the list-view class that the main dialog's template names.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    // Kept as the application's registry key; the program reads and writes no settings.
    SetRegistryKey(L"アプリケーション ウィザードで生成されたローカル アプリケーション");

    // The dialog stops being the main window as it goes, whether DoModal returns or throws.
    CUnitEditorDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // The dialog was the whole run: end the process rather than enter a message loop.
    return FALSE;
}

void CUnitEditorApp::ReportException(std::exception_ptr error) const {
    try {
        std::rethrow_exception(error);
    } catch (const velmoria::FileError& fileError) {
        // Only reading a note throws: a save reports its own failures, so the file is as it was.
        const std::string text =
            "Error : " + velmoria::DescribeFileError(fileError) + "\nユニットファイルの内容は変更されていません.";
        MessageBox(velmoria::Widen(text), MB_OK | MB_ICONSTOP);
    } catch (...) {
        CWinApp::ReportException(std::current_exception());
    }
}

velmoria::MessageSink ApplicationMessages() {
    return [](const velmoria::NoteMessage& message) { AfxGetApp()->MessageBox(velmoria::Widen(message.text)); };
}
