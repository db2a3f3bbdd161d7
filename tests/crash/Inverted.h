#pragma once

#include <cstdint>

#include "UnitImage.h"

namespace velmoria::test {

// The saver flips every byte on each save, so its two contents differ at every offset and any mixture
// of them shows.
inline UnitImage Inverted(UnitImage image) {
    for (std::uint8_t& byte : image) byte = static_cast<std::uint8_t>(~byte);
    return image;
}

}  // namespace velmoria::test
