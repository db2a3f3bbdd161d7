#include "UnitEditorApp.h"

#include <commctrl.h>

#include <string>

#include "FileError.h"
#include "ModulePath.h"
#include "NoteMessages.h"
#include "Notes.h"
#include "ShowMessage.h"
#include "UnitEditorDlg.h"
#include "UnitEditorTexts.h"
#include "WideText.h"

BOOL CUnitEditorApp::InitInstance() {
    // Registers the list-view class that the main dialog's template names.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    SetRegistryKey(UnitEditorTexts::kRegistryKey);

    // The program works in its own folder, beside the unit files: it is made current once, for the
    // whole run, so that nothing the process does names a file elsewhere. Its notes are opened once
    // too; a folder the system refuses is reported, and no window opens on it.
    const std::string programFolder = velmoria::Narrow(velmoria::ExecutableFolder());
    ::SetCurrentDirectoryW(velmoria::Widen(programFolder + "\\").c_str());
    // Each message the core reports is shown in the application's message box, with the window's
    // own word on what to do where the core leaves that to the program.
    const ShowMessage showMessage = [this](const velmoria::NoteMessage& message) {
        std::wstring text = velmoria::Widen(message.text);
        if (message.problem == velmoria::NoteProblem::ChangedOnDisk) text += UnitEditorTexts::kChangedOnDiskAdvice;
        MessageBox(text);
    };
    velmoria::NoteResult<velmoria::Notes> notes = velmoria::Notes::Open(m_environment, programFolder);
    if (!notes) {
        showMessage(notes.message());
        return FALSE;
    }

    // The dialog stops being the main window as it goes, whether DoModal returns or throws.
    CUnitEditorDlg dialog(*notes, programFolder, showMessage);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_started = true;
    // The dialog was the whole run; AfxWinMain goes on to ExitInstance whatever this says.
    return FALSE;
}

void CUnitEditorApp::ReportException(std::exception_ptr error) const {
    try {
        std::rethrow_exception(error);
    } catch (const velmoria::FileError& fileError) {
        // Only a read throws, of a note or of the backup a restore puts back: what writes reports its
        // own failures, so every file is as it was.
        const std::wstring text = velmoria::Widen(velmoria::kErrorStart) +
                                  velmoria::Widen(velmoria::DescribeFileError(fileError)) +
                                  std::wstring(UnitEditorTexts::kFileErrorEnd);
        MessageBox(text, MB_OK | MB_ICONSTOP);
    } catch (...) {
        CWinApp::ReportException(std::current_exception());
    }
}
