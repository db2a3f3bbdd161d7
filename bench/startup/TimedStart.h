#pragma once

#include <optional>
#include <string>

namespace velmoria::bench {

// Starts the program in its own folder and times it from just before its process is made until its
// main window is ready: a visible top-level dialog (#32770) of the process that answers WM_NULL.
// Then ends the process and waits for it to go. Milliseconds, or nothing when it never got ready (the
// reason is printed on stderr).
std::optional<double> TimeStartUntilReady(const std::wstring& program);

}  // namespace velmoria::bench
