#pragma once

#include "UnitImage.h"
#include "WindowDriver.h"

namespace velmoria::test {

// Expects the main window's boxes to show the flags of each corps's display entry in `image`.
void ExpectBoxesShow(const EditorProcess& editor, const UnitImage& image);

// Whether they do, for a test that waits until they do.
bool BoxesShow(const EditorProcess& editor, const UnitImage& image);

}  // namespace velmoria::test
