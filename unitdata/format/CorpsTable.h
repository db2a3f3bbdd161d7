#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "UnitImage.h"

namespace velmoria {

// The four corps, in the order the window and every loop handle them.
enum class Corps { Swordsmen, Cavalry, DragonKnights, Engineers };

inline constexpr std::array<Corps, 4> kAllCorps = {Corps::Swordsmen, Corps::Cavalry, Corps::DragonKnights,
                                                   Corps::Engineers};

// The corps's place in kAllCorps, for arrays kept in corps order.
inline constexpr std::size_t CorpsIndex(Corps corps) { return static_cast<std::size_t>(corps); }

// Bits of a unit's flag byte; bits 2 to 7 belong to the game and are never touched.
inline constexpr std::uint8_t FLAG_GROUND = 0x01;  // 対地
inline constexpr std::uint8_t FLAG_AIR = 0x02;     // 航空
inline constexpr std::uint8_t kFlagBits = FLAG_GROUND | FLAG_AIR;

inline constexpr std::size_t kFlagByteOffset = 22;  // from a unit entry's base offset

struct CorpsFlags {
    bool ground = false;
    bool air = false;

    friend bool operator==(const CorpsFlags&, const CorpsFlags&) = default;
};

// The two flags, in the order the window shows them left to right.
enum class Flag { Ground, Air };

struct FlagInfo {
    Flag flag;
    std::uint8_t bit;          // in the unit's flag byte
    std::string_view key;      // ASCII name, for the command line and JSON
    std::string_view caption;  // UTF-8, as the window's check box shows it
    bool CorpsFlags::*member;
};

inline constexpr std::array<FlagInfo, 2> kFlagTable = {{
    {Flag::Ground, FLAG_GROUND, "ground", "対地", &CorpsFlags::ground},
    {Flag::Air, FLAG_AIR, "air", "航空", &CorpsFlags::air},
}};

inline constexpr std::size_t FlagIndex(Flag flag) { return static_cast<std::size_t>(flag); }
inline constexpr const FlagInfo& FlagTable(Flag flag) { return kFlagTable[FlagIndex(flag)]; }

// Bits 0 and 1 of a flag byte as the flags say, bits 2 to 7 as they were.
inline constexpr std::uint8_t FlagByteWith(std::uint8_t flagByte, CorpsFlags flags) {
    std::uint8_t result = flagByte & static_cast<std::uint8_t>(~kFlagBits);
    for (const FlagInfo& info : kFlagTable) {
        if (flags.*info.member) result |= info.bit;
    }
    return result;
}

inline constexpr CorpsFlags FlagsOf(std::uint8_t flagByte) {
    CorpsFlags flags;
    for (const FlagInfo& info : kFlagTable) flags.*info.member = (flagByte & info.bit) != 0;
    return flags;
}

struct CorpsInfo {
    Corps corps;
    std::string_view key;                        // ASCII name, for the command line and JSON
    std::string_view caption;                    // UTF-8, as the window's group box shows it
    std::span<const std::uint16_t> baseOffsets;  // the first one is the display entry
};

const CorpsInfo& CorpsTable(Corps corps);

// Flags of the corps's display entry: what the window shows for the whole corps.
CorpsFlags ReadCorpsFlags(const UnitImage& image, Corps corps);

// Writes bits 0 and 1 of every unit of the corps; bits 2 to 7 and all other bytes stay.
void ApplyCorpsFlags(UnitImage& image, Corps corps, CorpsFlags flags);

// True when every unit of the corps carries the display entry's two flags.
bool CorpsFlagsUniform(const UnitImage& image, Corps corps);

// The flags of every corps, one CorpsFlags a corps in corps order: what the window shows, and what a
// save of the window or of the command line writes.
using CorpsFlagSet = std::array<CorpsFlags, kAllCorps.size()>;

// Each corps's flags as its display entry carries them.
CorpsFlagSet ReadShownFlags(const UnitImage& image);

// The rule every save follows: each corps's flags go into every one of its units.
void WriteShownFlags(UnitImage& image, const CorpsFlagSet& flags);

// What the window shows when the note's file changes under it: each flag the player set by hand
// since the note was last loaded or saved (true in `chosen`) keeps the player's choice, as `shown`
// has it, whatever the file holds now; every other flag is the one `now` holds.
CorpsFlagSet KeepChoices(const CorpsFlagSet& chosen, const CorpsFlagSet& shown, const CorpsFlagSet& now);

}  // namespace velmoria
