// A console shows UTF-16 right whatever its code page; pipes and files get the UTF-8 bytes.
#include <windows.h>

#include "ConsoleBuffer.h"
#include "WideText.h"

namespace velmoria::cli {
namespace {

bool WriteToConsole(HANDLE console, std::wstring_view text) {
    while (!text.empty()) {
        DWORD put = 0;
        // The count is in UTF-16 units and may be less than asked for, so the loop goes on from
        // there; a call that takes nothing counts as a failure, or the loop would never end.
        if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) || put == 0) {
            return false;
        }
        text.remove_prefix(put);
    }
    return true;
}

bool WriteBytes(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) || put == 0) {
            return false;
        }
        bytes.remove_prefix(put);
    }
    return true;
}

}  // namespace

bool WriteToChannel(Channel channel, std::string_view utf8) {
    const HANDLE handle = GetStdHandle(channel == Channel::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    // GetStdHandle gives null when the process has no such stream and INVALID_HANDLE_VALUE on an
    // error.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, which is how a console is told from a pipe
    // or a file.
    if (GetConsoleMode(handle, &mode)) return WriteToConsole(handle, Widen(utf8));
    return WriteBytes(handle, utf8);
}

}  // namespace velmoria::cli
