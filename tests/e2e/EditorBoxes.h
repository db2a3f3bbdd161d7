#pragma once

#include <array>

#include "UnitImage.h"
#include "WindowDriver.h"
#include "resource.h"

namespace velmoria::test {

// The main window's check boxes of each corps, in corps order.
struct BoxIds {
    int ground;
    int air;
};
inline constexpr std::array<BoxIds, 4> kBoxes = {{
    {IDC_SWORDSMEN_GROUND, IDC_SWORDSMEN_AIR},
    {IDC_CAVALRY_GROUND, IDC_CAVALRY_AIR},
    {IDC_DRAGONKNIGHTS_GROUND, IDC_DRAGONKNIGHTS_AIR},
    {IDC_ENGINEERS_GROUND, IDC_ENGINEERS_AIR},
}};

// Expects the main window's boxes to show the flags of each corps's display entry in `image`.
void ExpectBoxesShow(const EditorProcess& editor, const UnitImage& image);

}  // namespace velmoria::test
