/*
 * Asks Windows for the running program's path, retrying with a larger buffer until it fits.
 */
#include "ModulePath.h"

#include <windows.h>

#include <vector>

namespace velmoria {

std::wstring ExecutablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A length equal to the buffer's size means the path was cut off: 260 grows to 520, then
        // 1040.
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace velmoria
