#include "TextTable.h"

#include <algorithm>
#include <array>

#include "Utf8.h"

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
        width += point.valid && IsWide(point.value) ? 2 : 1;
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
