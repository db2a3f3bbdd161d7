/*
 * Converts between UTF-8 strings and paths through std::u8string, so the bytes count as UTF-8
 * whatever the system's narrow encoding is.
 */
#include "Paths.h"

#include <algorithm>

namespace velmoria::test {
namespace fs = std::filesystem;

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8FromPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path BuildPath(std::string path) {
#ifdef _WIN32
    // Here "/tmp/a" becomes "Z:\tmp\a", while a relative path only has its slashes turned.
    if (!path.empty() && path.front() == '/') path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    return PathFromUtf8(path);
}

}  // namespace velmoria::test
