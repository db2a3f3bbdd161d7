#pragma once

#include <cstdlib>
#include <exception>
#include <utility>

#include "Environment.h"
#include "framework/CWinApp.h"

// Runs the main dialog for the life of the process, on the unit files in the program's own folder.
class CUnitEditorApp : public CWinApp {
public:
    // The unit files are read and written on `environment`: the system's own in the program.
    explicit CUnitEditorApp(velmoria::Environment environment) : m_environment(std::move(environment)) {}
    ~CUnitEditorApp() override = default;
    BOOL InitInstance() override;
    // The process's exit status: a failure when no window could open on the notes.
    int ExitInstance() override { return m_started ? EXIT_SUCCESS : EXIT_FAILURE; }
    // A unit file's I/O error gets its own box; anything else is the framework's unexpected error.
    void ReportException(std::exception_ptr error) const override;

private:
    velmoria::Environment m_environment;
    bool m_started = false;  // the notes were opened and the main window ran on them
};
