#pragma once

#include <string_view>

#include "TestFolder.h"
#include "UnitImage.h"

namespace velmoria::test {

// How another program puts a new content into a file.
enum class OtherWrite {
    InPlace,           // cut to nothing, then written, as the game in DOSBox writes
    NewFileInItsPlace  // written beside, then renamed over it, as many editors save
};

// Writes `content` into the file `name` of `folder` as another program that takes no lock and
// ignores share modes would: a Linux program (coreutils' cp or mv), also when the tests run under
// Wine, where a Linux program writes past any Windows share mode just as the game in DOSBox does.
// Throws std::runtime_error when that program fails.
void WriteAsOtherProgram(const TestFolder& folder, std::string_view name, const UnitImage& content,
                         OtherWrite how = OtherWrite::InPlace);

}  // namespace velmoria::test
