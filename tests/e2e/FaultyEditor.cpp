/*
 * Hands a test's Breakage to a separate editor process as environment variables, which that
 * process reads while its globals are constructed, so they must be set when it is launched.
 */
#include "FaultyEditor.h"

#include <filesystem>

#include "EditorExe.h"
#include "WindowDriver.h"
#include "support/Paths.h"
#include "support/TestFolder.h"

namespace velmoria::test {

std::filesystem::path PlaceFaultyEditor(const TestFolder& game) {
    return PlaceEditor(game, BuildPath(VELMORIA_EXE_WITH_FAULTS));
}

std::vector<std::pair<std::string, std::string>> BreakageEnvironment(const Breakage& breakage) {
    std::vector<std::pair<std::string, std::string>> environment = {{kFaultsVariable, breakage.faults}};
    // Added only when asked for: the editor checks just that the value is not empty, so even "0"
    // would turn the breakage on.
    if (breakage.watchStops) environment.emplace_back(kWatchStopsVariable, "1");
    if (breakage.folderRefused) environment.emplace_back(kFolderRefusedVariable, "1");
    return environment;
}

std::unique_ptr<EditorProcess> StartFaultyEditor(const TestFolder& game, const Breakage& breakage) {
    return std::make_unique<EditorProcess>(PlaceFaultyEditor(game), game.At("."), BreakageEnvironment(breakage));
}

}  // namespace velmoria::test
