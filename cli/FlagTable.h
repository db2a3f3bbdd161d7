#pragma once

#include <array>
#include <string_view>

#include "CorpsTable.h"

namespace velmoria::cli {

enum class Flag { Ground, Air };

struct FlagInfo {
    Flag flag;
    std::string_view key;      // on the command line and in JSON
    std::string_view caption;  // as the window's check box shows it
    bool CorpsFlags::*member;
};

inline constexpr std::array<FlagInfo, 2> kFlagTable = {{
    {Flag::Ground, "ground", "対地", &CorpsFlags::ground},
    {Flag::Air, "air", "航空", &CorpsFlags::air},
}};

inline constexpr const FlagInfo& FlagTable(Flag flag) { return kFlagTable[static_cast<std::size_t>(flag)]; }

}  // namespace velmoria::cli
