#include "TimedStart.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string_view>

namespace velmoria::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kReadyLimit = std::chrono::seconds(30);
constexpr UINT kAnswerLimitMs = 10000;
constexpr DWORD kExitLimitMs = 10000;
// Short enough to add little to a start-up of a few hundred milliseconds, long enough to leave the
// second core to the program being started.
constexpr DWORD kPollMs = 1;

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
HWND WaitForShownDialog(const PROCESS_INFORMATION& process) {
    const Clock::time_point limit = Clock::now() + kReadyLimit;
    while (Clock::now() < limit) {
        Search search{process.dwProcessId, nullptr};
        ::EnumWindows(FindShownDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        if (::WaitForSingleObject(process.hProcess, kPollMs) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

std::wstring FolderOf(const std::wstring& program) {
    const std::size_t slash = program.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : program.substr(0, slash);
}

void End(const PROCESS_INFORMATION& process) {
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, kExitLimitMs);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

}  // namespace

std::optional<double> TimeStartUntilReady(const std::wstring& program) {
    std::wstring commandLine = L"\"" + program + L"\"";
    const std::wstring folder = FolderOf(program);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};

    const Clock::time_point start = Clock::now();
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                          &startup, &process)) {
        std::fprintf(stderr, "cannot start %ls (error %lu)\n", program.c_str(), ::GetLastError());
        return std::nullopt;
    }
    const HWND window = WaitForShownDialog(process);
    DWORD_PTR ignored = 0;
    const bool answered =
        window && ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerLimitMs, &ignored) != 0;
    const Clock::time_point ready = Clock::now();
    End(process);

    if (!answered) {
        std::fprintf(stderr, "%ls: %s\n", program.c_str(), window ? "its window did not answer" : "no window shown");
        return std::nullopt;
    }
    return std::chrono::duration<double, std::milli>(ready - start).count();
}

}  // namespace velmoria::bench
