// Keeps Wine's desktop open while ctest runs the window tests, one test program after another.
// Wine closes the desktop a second after the last program using it ends, and the desktop process it
// starts anew for the next test holds the standard error of the test program that made it: ctest then
// waits out that second after every window test. Started first and stopped last (a ctest fixture),
// a copy of this program holds the desktop the whole time, with the null device as its streams.
// Usage: desktop_keeper start | stop | hold (the background copy that `start` leaves running)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "ModulePath.h"
#include "ChildProcess.h"
#include "Win32Handle.h"

namespace {

using velmoria::ChildProcess;
using velmoria::Output;
using velmoria::Win32Handle;

constexpr wchar_t kReady[] = L"Local\\VelmoriaDesktopKeeperReady";
constexpr wchar_t kStop[] = L"Local\\VelmoriaDesktopKeeperStop";
// Should the stop never come (ctest interrupted), the keeper still goes by itself.
constexpr std::chrono::milliseconds kLongest = std::chrono::minutes(15);
constexpr std::chrono::milliseconds kReadyLimit = std::chrono::seconds(30);

int Hold() {
    const Win32Handle stop(::CreateEventW(nullptr, TRUE, FALSE, kStop));
    const Win32Handle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, kReady));
    ::GetDesktopWindow();  // joins the desktop, which Wine starts with this program's null streams
    if (ready) ::SetEvent(ready.get());
    ::WaitForSingleObject(stop.get(), static_cast<DWORD>(kLongest.count()));
    return 0;
}

// Touches nothing of the desktop itself: whoever first does starts it with their streams.
int Start() {
    const Win32Handle ready(::CreateEventW(nullptr, TRUE, FALSE, kReady));
    ChildProcess keeper(velmoria::ExecutablePath(), {"hold"},
                        {.workingFolder = {}, .out = Output::Discard, .err = Output::Discard});
    keeper.Detach();
    if (::WaitForSingleObject(ready.get(), static_cast<DWORD>(kReadyLimit.count())) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "desktop_keeper: the background copy did not join the desktop\n");
        return 1;
    }
    return 0;
}

int Stop() {
    const Win32Handle stop(::OpenEventW(EVENT_MODIFY_STATE, FALSE, kStop));
    if (stop) ::SetEvent(stop.get());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc == 2 ? argv[1] : "";
    if (command == "start") return Start();
    if (command == "stop") return Stop();
    if (command == "hold") return Hold();
    std::fprintf(stderr, "usage: desktop_keeper start | stop\n");
    return 2;
}
