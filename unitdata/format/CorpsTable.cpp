/*
 * Maps each corps to the unit entries that carry its two flags, and moves those flags between a
 * unit image and per-corps values. Reads take the corps's first entry as its display entry, while
 * writes go to every entry, so a write evens out units that differed. KeepChoices works on flag
 * sets alone and touches no image.
 */
#include "CorpsTable.h"

namespace velmoria {
namespace {

// Units lie 70 bytes apart from offset 3; only these entries belong to a corps.
constexpr bool IsEntryBase(std::uint16_t offset) { return offset >= 3 && (offset - 3) % 70 == 0; }

// The first offset is the one reads use, so reordering a list changes what is shown. Entry base 73
// is left out here, so the run has a gap.
constexpr std::array<std::uint16_t, 6> kSwordsmen = {3, 143, 213, 283, 353, 423};
constexpr std::array<std::uint16_t, 3> kCavalry = {493, 563, 633};
constexpr std::array<std::uint16_t, 2> kDragonKnights = {1123, 1193};
constexpr std::array<std::uint16_t, 4> kEngineers = {1263, 1333, 1403, 1473};

constexpr std::array<CorpsInfo, 4> kCorpsTable = {{
    {Corps::Swordsmen, "swordsmen", "剣士隊", kSwordsmen},
    {Corps::Cavalry, "cavalry", "騎馬隊", kCavalry},
    {Corps::DragonKnights, "dragonknights", "ドラゴンナイト", kDragonKnights},
    {Corps::Engineers, "engineers", "工作隊", kEngineers},
}};

// Rows must follow kAllCorps because CorpsTable() indexes by enum value. The bounds check covers
// the flag byte: base 1473 reaches 1495, below 14000.
constexpr bool TableIsWellFormed() {
    for (std::size_t i = 0; i < kCorpsTable.size(); ++i) {
        if (kCorpsTable[i].corps != kAllCorps[i]) return false;
        for (std::uint16_t base : kCorpsTable[i].baseOffsets) {
            if (!IsEntryBase(base) || base + kFlagByteOffset >= kUnitFileSize) return false;
        }
    }
    return true;
}
static_assert(TableIsWellFormed());

}  // namespace

const CorpsInfo& CorpsTable(Corps corps) { return kCorpsTable[CorpsIndex(corps)]; }

CorpsFlags ReadCorpsFlags(const UnitImage& image, Corps corps) {
    return FlagsOf(image[CorpsTable(corps).baseOffsets.front() + kFlagByteOffset]);
}

void ApplyCorpsFlags(UnitImage& image, Corps corps, CorpsFlags flags) {
    for (std::uint16_t base : CorpsTable(corps).baseOffsets) {
        std::uint8_t& flagByte = image[base + kFlagByteOffset];
        // Byte 0x87 with only air set becomes 0x86: bit 0 is cleared, bit 1 and the upper bits
        // stay.
        flagByte = FlagByteWith(flagByte, flags);
    }
}

bool CorpsFlagsUniform(const UnitImage& image, Corps corps) {
    const CorpsFlags shown = ReadCorpsFlags(image, corps);
    for (std::uint16_t base : CorpsTable(corps).baseOffsets) {
        if (FlagsOf(image[base + kFlagByteOffset]) != shown) return false;
    }
    return true;
}

CorpsFlagSet ReadShownFlags(const UnitImage& image) {
    CorpsFlagSet shown{};
    for (Corps corps : kAllCorps) shown[CorpsIndex(corps)] = ReadCorpsFlags(image, corps);
    return shown;
}

void WriteShownFlags(UnitImage& image, const CorpsFlagSet& flags) {
    for (Corps corps : kAllCorps) ApplyCorpsFlags(image, corps, flags[CorpsIndex(corps)]);
}

CorpsFlagSet KeepChoices(const CorpsFlagSet& chosen, const CorpsFlagSet& shown, const CorpsFlagSet& now) {
    CorpsFlagSet kept = now;
    for (Corps corps : kAllCorps) {
        const std::size_t at = CorpsIndex(corps);
        for (const FlagInfo& flag : kFlagTable) {
            // `chosen` is a mask, not a value: with chosen true, shown false and now true, the
            // result is false.
            if (chosen[at].*flag.member) kept[at].*flag.member = shown[at].*flag.member;
        }
    }
    return kept;
}

}  // namespace velmoria
