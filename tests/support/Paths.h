#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmoria::test {

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);
// A path the build names (a Unix path when cross-compiling) as the program under test sees it:
// under Wine the Unix root is drive Z:.
std::filesystem::path BuildPath(std::string path);

}  // namespace velmoria::test
