#pragma once

#include <windows.h>

#include <exception>
#include <string>

#include "CWnd.h"

// The application object. Exactly one exists, built by static initialisation; the start-up code
// (AfxWinMain) calls its InitInstance, in which a dialog application does all its work.
class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // A modal box owned by the main window, or by the dialog open over it, and titled with the
    // application's name; the exclamation icon unless the caller asks for another.
    int MessageBox(const std::wstring& text, UINT type = MB_OK) const;
    // Tells the user about an exception that reached the dialog dispatcher or start-up: here, as
    // an unexpected error with its text. An application that knows its own errors overrides this
    // and passes on the rest.
    virtual void ReportException(std::exception_ptr error) const;

    // The registry key under which settings would be kept. This program keeps none.
    void SetRegistryKey(const wchar_t* key) { m_registryKey = key; }

    CWnd* m_pMainWnd = nullptr;

private:
    std::wstring m_appName;  // the executable's file name without its folder and extension: the boxes' title
    std::wstring m_registryKey;
};

CWinApp* AfxGetApp();

// The start-up code: runs the application object's InitInstance and returns ExitInstance's status.
// An exception that leaves InitInstance (a dialog that cannot be made, say) is reported and ends
// the run with a non-zero status.
int AfxWinMain();
