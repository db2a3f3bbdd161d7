#pragma once

#include "framework/CWinApp.h"

// Runs the main dialog for the life of the process.
class CUnitEditorApp : public CWinApp {
public:
    ~CUnitEditorApp() override = default;
    BOOL InitInstance() override;
};
