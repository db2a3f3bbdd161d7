#include "UnitFiles.h"

#include "TestFolder.h"

namespace velmoria::test {

std::uint8_t& FlagByte(UnitImage& image, Corps corps, std::size_t unit) {
    return image.at(CorpsTable(corps).baseOffsets[unit] + kFlagByteOffset);
}

UnitImage WithFlags(std::uint8_t seed, const CorpsFlagSet& flags) {
    UnitImage image = PatternImage(seed);
    for (Corps corps : kAllCorps) ApplyCorpsFlags(image, corps, flags[CorpsIndex(corps)]);
    return image;
}

UnitImage ShowingFlags(std::uint8_t seed, const CorpsFlagSet& shown) {
    UnitImage image = PatternImage(seed);
    for (Corps corps : kAllCorps) {
        std::uint8_t& display = FlagByte(image, corps, 0);
        display = FlagByteWith(display, shown[CorpsIndex(corps)]);
    }
    return image;
}

}  // namespace velmoria::test
