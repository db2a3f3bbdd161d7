#include "TimedStart.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "support/ChildProcess.h"

namespace velmoria::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kReadyLimit = std::chrono::seconds(30);
constexpr UINT kAnswerLimitMs = 10000;
// Short enough to add little to a start-up of a few hundred milliseconds, long enough to leave the
// second core to the program being started.
constexpr std::chrono::milliseconds kPoll{1};

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindShownDialog(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId != search.processId || !::IsWindowVisible(window)) return TRUE;
    wchar_t className[16] = {};
    const int length = ::GetClassNameW(window, className, static_cast<int>(std::size(className)));
    if (std::wstring_view(className, static_cast<std::size_t>(length)) != L"#32770") return TRUE;
    search.found = window;
    return FALSE;
}

// The process's shown dialog, or nullptr when the process ended or the limit passed first.
HWND WaitForShownDialog(velmoria::test::ChildProcess& process) {
    const Clock::time_point limit = Clock::now() + kReadyLimit;
    while (Clock::now() < limit) {
        Search search{process.Id(), nullptr};
        ::EnumWindows(FindShownDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        if (process.Wait(kPoll)) return nullptr;
    }
    return nullptr;
}

}  // namespace

std::optional<double> TimeStartUntilReady(const std::wstring& program) {
    const std::filesystem::path path(program);
    const Clock::time_point start = Clock::now();
    std::optional<velmoria::test::ChildProcess> process;
    try {
        using velmoria::test::Output;
        process.emplace(path, std::vector<std::string>{},
                        velmoria::test::ChildOptions{
                            .workingFolder = path.parent_path(), .out = Output::Inherit, .err = Output::Inherit});
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return std::nullopt;
    }
    const HWND window = WaitForShownDialog(*process);
    DWORD_PTR ignored = 0;
    const bool answered =
        window && ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerLimitMs, &ignored) != 0;
    const Clock::time_point ready = Clock::now();
    process->Kill();

    if (!answered) {
        std::fprintf(stderr, "%ls: %s\n", program.c_str(), window ? "its window did not answer" : "no window shown");
        return std::nullopt;
    }
    return std::chrono::duration<double, std::milli>(ready - start).count();
}

}  // namespace velmoria::bench
