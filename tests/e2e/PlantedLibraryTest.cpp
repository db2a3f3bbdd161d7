// The programs live in the game folder, which players fill from archives they download. Libraries
// there under the names of system libraries that are loaded by name once a program runs, which Wine
// is told to prefer to its own as Windows prefers a program's folder (WINEDLLOVERRIDES=msimg32=n,b),
// are never run: the editor, once its window has painted, holds the system's own (msimg32.dll is the
// one the common controls load to paint); the command line, which loads none late, saves and leaves
// them unrun as well.
#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WindowDriver.h"
#include "ChildProcess.h"
#include "support/Paths.h"
#include "support/TestFolder.h"
#include "support/UnitFiles.h"

namespace velmoria::test {
namespace {

namespace fs = std::filesystem;

// The libraries Wine loads by name after the editor has started.
const std::vector<std::wstring> kPlanted = {L"msimg32.dll", L"rpcrt4.dll", L"combase.dll", L"ole32.dll"};
constexpr std::chrono::seconds kRunLimit{60};

// This process's overrides of Wine's libraries, with the planted ones preferred to Wine's own.
std::vector<std::pair<std::string, std::string>> PreferringThePlanted() {
    const char* own = std::getenv("WINEDLLOVERRIDES");
    std::string overrides = own && *own ? std::string(own) + ";" : "";
    for (const std::wstring& name : kPlanted) overrides += Utf8FromPath(fs::path(name).stem()) + ",";
    overrides.back() = '=';
    return {{"WINEDLLOVERRIDES", overrides + "n,b"}};
}

// A game folder with a copy of `program` in it and the libraries planted beside it.
struct PlantedFolder {
    explicit PlantedFolder(const char* program) : exe(game.At(Utf8FromPath(BuildPath(program).filename()))) {
        fs::copy_file(BuildPath(program), exe);
        for (const std::wstring& name : kPlanted)
            fs::copy_file(BuildPath(VELMORIA_PLANTED_LIBRARY), game.At(Utf8FromPath(name)));
        game.Write("UNIT1.DAT", PatternImage(1));
    }
    // The planted libraries that ran.
    std::vector<std::wstring> Ran() const {
        std::vector<std::wstring> ran;
        for (const std::wstring& name : kPlanted) {
            if (game.Exists(Utf8FromPath(name + L".ran"))) ran.push_back(name);
        }
        return ran;
    }

    TestFolder game;
    fs::path exe;
};

// The file a module named `name` was loaded from in `process`; nothing when none is loaded.
std::optional<fs::path> LoadedFrom(HANDLE process, const std::wstring& name) {
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    if (!::EnumProcessModules(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed)) {
        return std::nullopt;
    }
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    for (HMODULE module : modules) {
        std::wstring path(MAX_PATH, L'\0');
        path.resize(::GetModuleFileNameExW(process, module, path.data(), static_cast<DWORD>(path.size())));
        if (::lstrcmpiW(fs::path(path).filename().c_str(), name.c_str()) == 0) return fs::path(path);
    }
    return std::nullopt;
}

fs::path SystemFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(::GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size())));
    return folder;
}

TEST(PlantedLibrary, EditorPaintsWithTheSystemsOwn) {
    const PlantedFolder folder(VELMORIA_EXE);
    EditorProcess editor(folder.exe, folder.game.At("."), PreferringThePlanted());
    editor.Repaint(editor.main());

    for (const std::wstring& name : kPlanted) {
        const std::optional<fs::path> loaded = LoadedFrom(editor.process(), name);
        ASSERT_TRUE(loaded) << "the editor has painted its window without " << Utf8FromPath(name);
        EXPECT_EQ(::lstrcmpiW(loaded->parent_path().c_str(), SystemFolder().c_str()), 0) << Utf8FromPath(*loaded);
    }
    EXPECT_EQ(folder.Ran(), std::vector<std::wstring>{});
}

TEST(PlantedLibrary, CommandLineSavesWithoutIt) {
    const PlantedFolder folder(VELMORIA_CLI);
    ChildProcess cli(
        folder.exe, {"set", "--dir", folder.game.path(), "--note", "1", "swordsmen.air=on"},
        {.workingFolder = {}, .out = Output::Capture, .err = Output::Capture, .environment = PreferringThePlanted()});
    const std::optional<ChildEnding> ending = cli.Wait(kRunLimit);
    ASSERT_TRUE(ending && ending->exitCode == 0) << cli.CapturedError();
    EXPECT_EQ(folder.Ran(), std::vector<std::wstring>{});
}

}  // namespace
}  // namespace velmoria::test
