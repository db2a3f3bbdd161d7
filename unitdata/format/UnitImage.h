#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmoria {

// Every unit file of the game is exactly this long; the image is a byte-for-byte copy of one.
inline constexpr std::size_t kUnitFileSize = 14000;

using UnitImage = std::array<std::uint8_t, kUnitFileSize>;

}  // namespace velmoria
