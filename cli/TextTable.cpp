#include "TextTable.h"

#include <algorithm>
#include <array>

namespace velmoria::cli {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// The wide and fullwidth blocks that the corps names and table headings can draw on, and the rest
// of the CJK planes; halfwidth katakana (U+FF61 on) stays narrow.
constexpr std::array<Range, 12> kWideRanges = {{
    {0x1100, 0x115F},    // Hangul leading jamo
    {0x2E80, 0x303E},    // CJK radicals, Kangxi, CJK symbols and punctuation
    {0x3041, 0x33FF},    // kana, bopomofo, CJK compatibility
    {0x3400, 0x4DBF},    // CJK extension A
    {0x4E00, 0x9FFF},    // CJK unified ideographs
    {0xA000, 0xA4CF},    // Yi
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE30, 0xFE4F},    // CJK compatibility forms
    {0xFF00, 0xFF60},    // fullwidth forms
    {0xFFE0, 0xFFE6},    // fullwidth signs
    {0x20000, 0x3FFFD},  // CJK extensions B on
}};

constexpr std::size_t kColumnGap = 2;

struct LeadByte {
    unsigned char mask;
    unsigned char pattern;
    std::size_t length;
};

constexpr std::array<LeadByte, 4> kLeadBytes = {{
    {0x80, 0x00, 1},
    {0xE0, 0xC0, 2},
    {0xF0, 0xE0, 3},
    {0xF8, 0xF0, 4},
}};

struct CodePoint {
    char32_t value;
    std::size_t length;
};

// A byte that starts no whole sequence stands for itself alone, as one narrow character.
constexpr CodePoint kInvalid{U'\uFFFD', 1};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point at the front of non-empty UTF-8 text. Widths are all it is for, so an overlong
// form or a surrogate passes for the character it spells.
CodePoint DecodeFront(std::string_view utf8) {
    const auto first = static_cast<unsigned char>(utf8.front());
    const auto lead =
        std::ranges::find_if(kLeadBytes, [&](const LeadByte& byte) { return (first & byte.mask) == byte.pattern; });
    if (lead == kLeadBytes.end() || utf8.size() < lead->length) return kInvalid;
    char32_t value = first & static_cast<unsigned char>(~lead->mask);
    for (std::size_t i = 1; i < lead->length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[i]);
        if (!IsContinuation(next)) return kInvalid;
        value = (value << 6) | (next & 0x3F);
    }
    return {value, lead->length};
}

bool IsWide(char32_t character) {
    return std::ranges::any_of(kWideRanges,
                               [&](const Range& range) { return character >= range.first && character <= range.last; });
}

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    while (!utf8.empty()) {
        const CodePoint point = DecodeFront(utf8);
        utf8.remove_prefix(point.length);
        width += IsWide(point.value) ? 2 : 1;
    }
    return width;
}

std::string AlignColumns(const std::vector<TextRow>& rows, std::string_view indent) {
    std::vector<std::size_t> widths;
    for (const TextRow& row : rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
        }
    }
    std::string text;
    for (const TextRow& row : rows) {
        text += indent;
        for (std::size_t column = 0; column < row.size(); ++column) {
            text += row[column];
            if (column + 1 == row.size()) break;
            text.append(widths[column] - DisplayWidth(row[column]) + kColumnGap, ' ');
        }
        text += '\n';
    }
    return text;
}

}  // namespace velmoria::cli
