#pragma once

#include <string>
#include <string_view>

namespace velmoria::cli {

// A JSON string literal, quotes included, for UTF-8 text; malformed bytes become U+FFFD so that
// the document stays valid whatever a folder name holds.
std::string JsonString(std::string_view utf8);

}  // namespace velmoria::cli
