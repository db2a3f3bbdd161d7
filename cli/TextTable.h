#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmoria::cli {

// Columns a terminal gives UTF-8 text: two for East Asian wide and fullwidth characters (kanji,
// kana, fullwidth forms), one for everything else, and one for each byte that is not UTF-8.
std::size_t DisplayWidth(std::string_view utf8);

using TextRow = std::vector<std::string>;

// The rows as lines, each starting with `indent`, with every column padded to its widest cell
// plus two spaces; the last cell of a row is not padded.
std::string AlignColumns(const std::vector<TextRow>& rows, std::string_view indent);

}  // namespace velmoria::cli
