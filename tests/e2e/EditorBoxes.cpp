#include "EditorBoxes.h"

#include <gtest/gtest.h>

#include "CorpsTable.h"

namespace velmoria::test {

void ExpectBoxesShow(const EditorProcess& editor, const UnitImage& image) {
    for (Corps corps : kAllCorps) {
        const CorpsFlags flags = ReadCorpsFlags(image, corps);
        const BoxIds ids = kBoxes[CorpsIndex(corps)];
        EXPECT_EQ(editor.Checked(ids.ground), flags.ground) << CorpsTable(corps).key;
        EXPECT_EQ(editor.Checked(ids.air), flags.air) << CorpsTable(corps).key;
    }
}

}  // namespace velmoria::test
