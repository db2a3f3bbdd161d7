#include <windows.h>

#include "CWinApp.h"

// The process's entry point: hand control to the one application object. A dialog application
// does its work inside InitInstance, so there is no message loop here.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    app->InitInstance();
    return app->ExitInstance();
}
