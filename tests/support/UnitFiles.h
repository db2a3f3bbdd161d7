#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CorpsTable.h"
#include "UnitImage.h"

namespace velmoria::test {

// A unit image whose every byte depends on `seed`, so that two images never agree by chance.
UnitImage PatternImage(std::uint8_t seed);
std::vector<std::uint8_t> Bytes(const UnitImage& image);

// The flag byte of a corps's unit, `unit` counting from its display entry.
std::uint8_t& FlagByte(UnitImage& image, Corps corps, std::size_t unit);

// PatternImage(seed) with every unit of each corps carrying that corps's flags in bits 0 and 1; the
// pattern's bits 2 to 7 differ from unit to unit and stay as they are.
UnitImage WithFlags(std::uint8_t seed, const CorpsFlagSet& flags);

// PatternImage(seed) with only each corps's display entry carrying the flags, so that the other
// units of a corps mostly disagree with what the window shows.
UnitImage ShowingFlags(std::uint8_t seed, const CorpsFlagSet& shown);

// `image` as the window saves it after a click on `corps`'s 航空 box: that corps's shown flags, with
// 航空 turned over, in every one of its units.
UnitImage WithAirTurnedOver(UnitImage image, Corps corps);

}  // namespace velmoria::test
