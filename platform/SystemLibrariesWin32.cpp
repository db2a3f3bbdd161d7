/*
 * Narrows where Windows looks for libraries, and loads given ones early by their full path in the
 * system folder.
 */
#include "SystemLibraries.h"

#include <windows.h>

#include <string>

namespace velmoria {
namespace {

using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);

std::wstring SystemFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    const UINT length = ::GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    // On failure the length is 0, and for a short buffer it is the size needed, so both leave an
    // empty string, on which LoadSystemLibraries loads nothing.
    folder.resize(length < folder.size() ? length : 0);
    return folder;
}

}  // namespace

void RestrictLibrarySearch() {
    // Looked up, not imported: a Windows 7 without the update would refuse to start the program.
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesCall>(reinterpret_cast<void*>(found));
    // A call that is present but fails also falls through to the older one below.
    if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
    ::SetDllDirectoryW(L"");
}

void LoadSystemLibraries(std::span<const wchar_t* const> names) {
    const std::wstring folder = SystemFolder();
    if (folder.empty()) return;
    for (const wchar_t* name : names) ::LoadLibraryW((folder + L'\\' + name).c_str());
}

}  // namespace velmoria
