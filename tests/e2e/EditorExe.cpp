/*
 * Copies the built editor into a test's game folder.
 */
#include "EditorExe.h"

#include "support/Paths.h"
#include "support/TestFolder.h"

namespace velmoria::test {

const std::filesystem::path kEditorExe = BuildPath(VELMORIA_EXE);

std::filesystem::path PlaceEditor(const TestFolder& game, const std::filesystem::path& exe) {
    // Throws if a Velmoria.exe is already there: copy_file overwrites nothing by default.
    std::filesystem::copy_file(exe, game.At("Velmoria.exe"));
    return game.At("Velmoria.exe");
}

}  // namespace velmoria::test
