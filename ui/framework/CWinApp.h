#pragma once

#include <windows.h>

#include <exception>
#include <string>

#include "CWnd.h"

namespace velmoria {
class FileError;
}

// The application object. Exactly one exists, built by static initialisation; the start-up code
// calls its InitInstance, in which a dialog application does all its work.
class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // A modal box owned by the main window and titled with the application's name; the
    // exclamation icon unless the caller asks for another.
    int MessageBox(const std::wstring& text, UINT type = MB_OK) const;
    void ReportFileError(const velmoria::FileError& error) const;
    void ReportUnexpectedError(const std::exception& error) const;

    // The registry key under which settings would be kept. This program keeps none.
    void SetRegistryKey(const wchar_t* key) { m_registryKey = key; }

    // The executable's file name without its folder and extension.
    const std::wstring& AppName() const { return m_appName; }

    CWnd* m_pMainWnd = nullptr;

private:
    std::wstring m_appName;
    std::wstring m_registryKey;
};

CWinApp* AfxGetApp();
