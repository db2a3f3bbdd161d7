#pragma once

#include <exception>

#include "FileSystem.h"
#include "framework/CWinApp.h"

// Runs the main dialog for the life of the process, on the unit files in the program's own folder.
class CUnitEditorApp : public CWinApp {
public:
    // The unit files are read and written through `fileSystem`: the system's own in the program.
    explicit CUnitEditorApp(velmoria::FileSystem& fileSystem) : m_fileSystem(fileSystem) {}
    ~CUnitEditorApp() override = default;
    BOOL InitInstance() override;
    // A unit file's I/O error gets its own box; anything else is the framework's unexpected error.
    void ReportException(std::exception_ptr error) const override;

private:
    velmoria::FileSystem& m_fileSystem;
};
