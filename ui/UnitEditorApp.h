#pragma once

#include <exception>

#include "NoteMessages.h"
#include "framework/CWinApp.h"

// Runs the main dialog for the life of the process.
class CUnitEditorApp : public CWinApp {
public:
    ~CUnitEditorApp() override = default;
    BOOL InitInstance() override;
    // A unit file's I/O error gets its own box; anything else is the framework's unexpected error.
    void ReportException(std::exception_ptr error) const override;
};

// Shows each message the core reports in the application's message box.
velmoria::MessageSink ApplicationMessages();
