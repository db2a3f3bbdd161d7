#include "FaultyEditor.h"

#include <filesystem>

#include "WindowDriver.h"
#include "support/Paths.h"
#include "support/TestFolder.h"

namespace velmoria::test {

std::filesystem::path PlaceFaultyEditor(const TestFolder& game) {
    std::filesystem::copy_file(BuildPath(VELMORIA_EXE_WITH_FAULTS), game.At("Velmoria.exe"));
    return game.At("Velmoria.exe");
}

std::vector<std::pair<std::string, std::string>> BreakageEnvironment(const Breakage& breakage) {
    std::vector<std::pair<std::string, std::string>> environment = {{kFaultsVariable, breakage.faults}};
    if (breakage.watchStops) environment.emplace_back(kWatchStopsVariable, "1");
    if (breakage.folderRefused) environment.emplace_back(kFolderRefusedVariable, "1");
    return environment;
}

std::unique_ptr<EditorProcess> StartFaultyEditor(const TestFolder& game, const Breakage& breakage) {
    return std::make_unique<EditorProcess>(PlaceFaultyEditor(game), game.At("."), BreakageEnvironment(breakage));
}

}  // namespace velmoria::test
