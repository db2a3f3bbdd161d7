#include "ProgramRunner.h"

#include <chrono>
#include <filesystem>

#include "support/ChildProcess.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmoria::cli::test {
namespace {

namespace fs = std::filesystem;

// Far more than the program needs; a program that hangs fails the test instead of stalling it.
constexpr std::chrono::seconds kRunLimit{60};

fs::path OwnProgram() {
#ifdef _WIN32
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return fs::path(path);
#else
    return fs::read_symlink("/proc/self/exe");
#endif
}

}  // namespace

fs::path ProgramPath() { return (OwnProgram().parent_path() / VELMORIA_CLI_FROM_TESTS).lexically_normal(); }

Outcome RunProgram(const Words& words) {
    const velmoria::test::ChildResult result = velmoria::test::RunToEnd(ProgramPath(), words, kRunLimit);
    return {result.ending.exitCode, result.out, result.err};
}

}  // namespace velmoria::cli::test
