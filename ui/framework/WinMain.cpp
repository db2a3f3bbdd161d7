#include <windows.h>

#include "CWinApp.h"

// The process's entry point, compiled into the program: the C runtime looks for it after the
// libraries have been searched. A dialog application does its work inside InitInstance, so there
// is no message loop here.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return AfxWinMain(); }
