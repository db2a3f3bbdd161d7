/*
 * Compares the editor's check boxes with the flags in a unit image, as test expectations or as one
 * answer.
 */
#include "EditorBoxes.h"

#include <gtest/gtest.h>

#include "CorpsControls.h"
#include "CorpsTable.h"

namespace velmoria::test {

void ExpectBoxesShow(const EditorProcess& editor, const UnitImage& image) {
    for (Corps corps : kAllCorps) {
        const CorpsFlags flags = ReadCorpsFlags(image, corps);
        for (const FlagInfo& flag : kFlagTable) {
            // The control id comes from the corps's and flag's indexes; `flag.member` picks the
            // matching bool out of `flags`.
            EXPECT_EQ(editor.Checked(kCorpsControls[CorpsIndex(corps)].boxes[FlagIndex(flag.flag)]), flags.*flag.member)
                << CorpsTable(corps).key << "." << flag.key;
        }
    }
}

bool BoxesShow(const EditorProcess& editor, const UnitImage& image) {
    for (Corps corps : kAllCorps) {
        const CorpsFlags flags = ReadCorpsFlags(image, corps);
        for (const FlagInfo& flag : kFlagTable) {
            // Records no test failure, so WaitFor can ask again while the window still shows old
            // flags.
            if (editor.Checked(kCorpsControls[CorpsIndex(corps)].boxes[FlagIndex(flag.flag)]) != flags.*flag.member)
                return false;
        }
    }
    return true;
}

}  // namespace velmoria::test
