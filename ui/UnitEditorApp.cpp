#include "UnitEditorApp.h"

#include <commctrl.h>

#include <string>

#include "FileError.h"
#include "ModulePath.h"
#include "Notes.h"
#include "UnitEditorDlg.h"
#include "UnitEditorTexts.h"
#include "WideText.h"

namespace {

// The executable's folder: its path cut at the last backslash. A program at a drive's root gets
// the bare drive, which the file layer reads as that drive's root.
std::string ProgramFolder() {
    const std::wstring path = velmoria::ExecutablePath();
    return velmoria::Narrow(path.substr(0, path.find_last_of(L'\\')));
}

}  // namespace

BOOL CUnitEditorApp::InitInstance() {
    // Registers the list-view class that the main dialog's template names.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    SetRegistryKey(UnitEditorTexts::kRegistryKey);

    // The program works in its own folder, beside the unit files: it is made current once, for the
    // whole run, so that nothing the process does names a file elsewhere. Its notes are opened once
    // too; a folder the system refuses is reported, and no window opens on it.
    const std::string programFolder = ProgramFolder();
    ::SetCurrentDirectoryW(velmoria::Widen(programFolder + "\\").c_str());
    velmoria::NoteResult<velmoria::Notes> notes = velmoria::Notes::Open(m_environment, programFolder);
    if (!notes) {
        ApplicationMessages()(notes.message());
        return FALSE;
    }

    // The dialog stops being the main window as it goes, whether DoModal returns or throws.
    CUnitEditorDlg dialog(*notes, programFolder);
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
        const std::wstring text = std::wstring(UnitEditorTexts::kFileErrorStart) +
                                  velmoria::Widen(velmoria::DescribeFileError(fileError)) +
                                  std::wstring(UnitEditorTexts::kFileErrorEnd);
        MessageBox(text, MB_OK | MB_ICONSTOP);
    } catch (...) {
        CWinApp::ReportException(std::current_exception());
    }
}

std::function<void(const velmoria::NoteMessage&)> ApplicationMessages() {
    return [](const velmoria::NoteMessage& message) { AfxGetApp()->MessageBox(velmoria::Widen(message.text)); };
}
