/*
 * Turns UTF-8 text into a quoted JSON literal, one code point at a time. DecodeFront cuts off the
 * next piece, which becomes a replacement escape, a short escape, a hex escape or its own bytes
 * unchanged.
 */
#include "Json.h"

#include <algorithm>
#include <array>

#include "Utf8.h"

namespace velmoria::cli {
namespace {

struct ShortEscape {
    char32_t character;
    std::string_view text;
};

constexpr std::array<ShortEscape, 7> kShortEscapes = {{
    {U'"', "\\\""},
    {U'\\', "\\\\"},
    {U'\b', "\\b"},
    {U'\f', "\\f"},
    {U'\n', "\\n"},
    {U'\r', "\\r"},
    {U'\t', "\\t"},
}};

std::string HexEscape(char32_t character) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text = "\\u";
    // Highest digit first: U+001F is shifted by 12, 8, 4 and 0, which gives 0, 0, 1 and f.
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(character >> shift) & 0xF];
    return text;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
    std::string json = "\"";
    while (!utf8.empty()) {
        const CodePoint point = DecodeFront(utf8);
        const std::string_view bytes = utf8.substr(0, point.length);
        utf8.remove_prefix(point.length);
        if (!point.valid) {
            // An invalid point has length 1, so each malformed byte yields its own U+FFFD and the
            // loop still advances.
            json += "\\ufffd";
            continue;
        }
        const auto escape = std::ranges::find(kShortEscapes, point.value, &ShortEscape::character);
        if (escape != kShortEscapes.end()) {
            json += escape->text;
        } else if (point.value < 0x20) {
            json += HexEscape(point.value);
        } else {
            json += bytes;
        }
    }
    return json + "\"";
}

}  // namespace velmoria::cli
