/*
 * Measures one start-up by launching the program, polling for its dialog and then sending that
 * window a message. Launch errors, a missing window and a silent one all come back as an empty
 * result, so a caller need not catch the launch's runtime_error.
 */
#include "TimedStart.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "ChildProcess.h"
#include "DialogFinder.h"

namespace velmoria::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The two limits run in turn: a window found after 29 s still has 10 s to answer.
constexpr auto kReadyLimit = std::chrono::seconds(30);
constexpr UINT kAnswerLimitMs = 10000;
// Short enough to add little to a start-up of a few hundred milliseconds, long enough to leave the
// second core to the program being started.
constexpr std::chrono::milliseconds kPoll{1};

}  // namespace

std::optional<double> TimeStartUntilReady(const std::wstring& program) {
    const std::filesystem::path path(program);
    const Clock::time_point start = Clock::now();
    // Declared outside the try block so that the process outlives it.
    std::optional<velmoria::ChildProcess> process;
    try {
        using velmoria::Output;
        process.emplace(path, std::vector<std::string>{},
                        velmoria::ChildOptions{
                            .workingFolder = path.parent_path(), .out = Output::Inherit, .err = Output::Inherit});
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return std::nullopt;
    }
    const HWND window = velmoria::WaitForShownDialog(*process, std::nullopt, kReadyLimit, kPoll);
    DWORD_PTR ignored = 0;
    const bool answered =
        window && ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerLimitMs, &ignored) != 0;
    // Taken before Kill, so ending the process adds nothing to the time.
    const Clock::time_point ready = Clock::now();
    process->Kill();

    if (!answered) {
        std::fprintf(stderr, "%ls: %s\n", program.c_str(), window ? "its window did not answer" : "no window shown");
        return std::nullopt;
    }
    return std::chrono::duration<double, std::milli>(ready - start).count();
}

}  // namespace velmoria::bench
