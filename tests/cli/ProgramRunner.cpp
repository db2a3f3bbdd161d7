#include "ProgramRunner.h"

#include <chrono>
#include <filesystem>

#include "ModulePath.h"
#include "ChildProcess.h"

namespace velmoria::cli::test {
namespace {

namespace fs = std::filesystem;

// Far more than the program needs; a program that hangs fails the test instead of stalling it.
constexpr std::chrono::seconds kRunLimit{60};

}  // namespace

fs::path ProgramPath() { return (fs::path(ExecutableFolder()) / VELMORIA_CLI_FROM_TESTS).lexically_normal(); }

Outcome RunProgram(const Words& words) {
    const velmoria::ChildResult result = velmoria::RunToEnd(ProgramPath(), words, kRunLimit);
    return {result.ending.exitCode, result.out, result.err};
}

}  // namespace velmoria::cli::test
