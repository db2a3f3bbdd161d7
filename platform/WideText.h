#pragma once

#include <string>
#include <string_view>

namespace velmoria {

// UTF-8 inside the program, UTF-16 at the Win32 boundary, whatever the system's ANSI code page.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace velmoria
