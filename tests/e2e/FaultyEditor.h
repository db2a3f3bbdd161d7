#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmoria::test {

class EditorProcess;
class TestFolder;

// What the tests' build of the editor on a breaking disk (FaultyEditorMain.cpp) reads from its
// environment: the fault steps at which its file calls fail, by their names in kFaultSteps and
// separated by commas; when set at all, that the system stops its first folder watch; and, when set
// at all, that its file system refuses to enter any folder.
inline constexpr const char* kFaultsVariable = "VELMORIA_FAULTS";
inline constexpr const char* kWatchStopsVariable = "VELMORIA_WATCH_STOPS";
inline constexpr const char* kFolderRefusedVariable = "VELMORIA_FOLDER_REFUSED";

// How that build breaks.
struct Breakage {
    std::string faults = {};  // the steps, as kFaultsVariable names them
    bool watchStops = false;
    bool folderRefused = false;
};

// That build, copied into `game` as Velmoria.exe; the environment that makes it break so.
std::filesystem::path PlaceFaultyEditor(const TestFolder& game);
std::vector<std::pair<std::string, std::string>> BreakageEnvironment(const Breakage& breakage);

// That build, placed in `game` and started there, once its window is up.
std::unique_ptr<EditorProcess> StartFaultyEditor(const TestFolder& game, const Breakage& breakage);

}  // namespace velmoria::test
