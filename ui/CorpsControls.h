#pragma once

#include <array>

#include "CorpsTable.h"
#include "resource.h"

// The main dialog's controls of one corps: its group box, and its check boxes in flag order
// (対地, 航空).
struct CorpsControls {
    int group;
    std::array<int, velmoria::kFlagTable.size()> boxes;
};

// The controls of each corps, in corps order.
inline constexpr std::array<CorpsControls, velmoria::kAllCorps.size()> kCorpsControls = {{
    {IDC_SWORDSMEN_GROUP, {IDC_SWORDSMEN_GROUND, IDC_SWORDSMEN_AIR}},
    {IDC_CAVALRY_GROUP, {IDC_CAVALRY_GROUND, IDC_CAVALRY_AIR}},
    {IDC_DRAGONKNIGHTS_GROUP, {IDC_DRAGONKNIGHTS_GROUND, IDC_DRAGONKNIGHTS_AIR}},
    {IDC_ENGINEERS_GROUP, {IDC_ENGINEERS_GROUND, IDC_ENGINEERS_AIR}},
}};
