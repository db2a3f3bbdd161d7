#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmoria::test {

// What the two traced tests share of the calls read from a trace (strace's on POSIX, Wine's relay
// trace on Windows); each has its own Call, with what its tracer tells of a call.

// The folder part of a traced path: up to its last `separator`, '/' or '\\'.
inline std::string FolderOf(const std::string& path, char separator) { return path.substr(0, path.rfind(separator)); }

// The index of the first call from `from` on that matches; calls.size() when none does.
template <typename Call, typename Match>
std::size_t FindCall(const std::vector<Call>& calls, std::size_t from, Match match) {
    while (from < calls.size() && !match(calls[from])) ++from;
    return from;
}

}  // namespace velmoria::test
