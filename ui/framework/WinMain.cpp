#include <windows.h>

#include <array>

#include "CWinApp.h"
#include "SystemLibraries.h"

namespace {

// System libraries loaded by name only once the program runs, as Wine's +loaddll trace shows: the
// common controls' msimg32.dll when a window paints, ole32.dll (after what it imports) as the dialog
// is made, uxtheme.dll, which Wine loads first but Windows may load late. They are taken from the
// system folder before the first window, since not every late load heeds RestrictLibrarySearch: Wine's
// searches the program's folder all the same.
constexpr std::array<const wchar_t*, 5> kLibrariesLoadedLate = {L"msimg32.dll", L"uxtheme.dll", L"rpcrt4.dll",
                                                                L"combase.dll", L"ole32.dll"};

}  // namespace

// The process's entry point, compiled into the program: the C runtime looks for it after the
// libraries have been searched. A dialog application does its work inside InitInstance, so there
// is no message loop here.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    velmoria::RestrictLibrarySearch();
    velmoria::LoadSystemLibraries(kLibrariesLoadedLate);
    return AfxWinMain();
}
