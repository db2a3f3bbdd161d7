/*
 * Makes unit images with predictable bytes and sets corps flags in them, either throughout a corps
 * or in its display entry alone. PatternImage is the base that the flag functions alter.
 */
#include "UnitFiles.h"

namespace velmoria::test {

UnitImage PatternImage(std::uint8_t seed) {
    UnitImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        // With seed 1, byte 0 is 7 and byte 1 is 38. Byte 256 is 8, not 7 again, because i >> 8
        // keeps the pattern from repeating after 256 bytes.
        image[i] = static_cast<std::uint8_t>((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    }
    return image;
}

std::vector<std::uint8_t> Bytes(const UnitImage& image) { return {image.begin(), image.end()}; }

std::uint8_t& FlagByte(UnitImage& image, Corps corps, std::size_t unit) {
    return image.at(CorpsTable(corps).baseOffsets[unit] + kFlagByteOffset);
}

UnitImage WithFlags(std::uint8_t seed, const CorpsFlagSet& flags) {
    UnitImage image = PatternImage(seed);
    WriteShownFlags(image, flags);
    return image;
}

UnitImage WithAirTurnedOver(UnitImage image, Corps corps) {
    const CorpsFlags shown = ReadCorpsFlags(image, corps);
    ApplyCorpsFlags(image, corps, {.ground = shown.ground, .air = !shown.air});
    return image;
}

UnitImage ShowingFlags(std::uint8_t seed, const CorpsFlagSet& shown) {
    UnitImage image = PatternImage(seed);
    for (Corps corps : kAllCorps) {
        // Unit 0 is the display entry.
        std::uint8_t& display = FlagByte(image, corps, 0);
        display = FlagByteWith(display, shown[CorpsIndex(corps)]);
    }
    return image;
}

}  // namespace velmoria::test
