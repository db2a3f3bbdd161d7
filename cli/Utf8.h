#pragma once

#include <cstddef>
#include <string_view>

namespace velmoria::cli {

// The code point at the front of non-empty UTF-8 text. A malformed or cut-off sequence counts as
// one invalid byte, so that a caller can show U+FFFD for it and go on.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 1;
    bool valid = false;
};

CodePoint DecodeFront(std::string_view utf8);

}  // namespace velmoria::cli
