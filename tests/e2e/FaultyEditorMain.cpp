// The editor on a disk that is breaking, as its environment asks (FaultyEditor.h): every call at the
// steps named fails as a breaking disk's does (FileErrorKind::HardIO), the system may stop its first
// folder watch once the folder has changed, as when a network share is cut off, and its folder may
// be refused. The system's
// own file layer reads real disks, where no test can make a read fail after the open, nor (under
// Wine, which lets its root user into every folder) keep a folder from being listed, nor make a
// flush fail.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FaultyEditor.h"
#include "UnitEditorApp.h"
#include "WideText.h"
#include "support/FaultyFileSystem.h"
#include "support/ImportHook.h"

namespace {

using velmoria::test::FaultStep;

std::string Environment(const char* name) {
    std::wstring value(MAX_PATH, L'\0');
    const DWORD length =
        ::GetEnvironmentVariableW(velmoria::Widen(name).c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 || length >= value.size()) return {};
    value.resize(length);
    return velmoria::Narrow(value);
}

// The steps named; a name that is none ends the program, as the test that named it is wrong.
std::vector<FaultStep> StepsNamed(const std::string& names) {
    std::vector<FaultStep> steps;
    std::size_t from = 0;
    while (from < names.size()) {
        const std::size_t comma = std::min(names.find(',', from), names.size());
        const std::string name = names.substr(from, comma - from);
        const auto found = std::ranges::find(velmoria::test::kFaultSteps, name, &velmoria::test::FaultStepInfo::name);
        if (found == velmoria::test::kFaultSteps.end()) std::abort();
        steps.push_back(found->step);
        from = comma + 1;
    }
    return steps;
}

// The first rearming of a watch fails; the watch must say so and be started again. The real call
// is the system's own, not this program's import of it, which goes here.
BOOL WINAPI FailOnce(HANDLE change) {
    static bool failed = false;
    if (!failed) {
        failed = true;
        ::SetLastError(ERROR_NETNAME_DELETED);
        return FALSE;
    }
    static const auto real = reinterpret_cast<decltype(&::FindNextChangeNotification)>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "FindNextChangeNotification")));
    return real(change);
}

std::unique_ptr<velmoria::test::ImportHook> WatchAsAsked() {
    if (Environment(velmoria::test::kWatchStopsVariable).empty()) return nullptr;
    return std::make_unique<velmoria::test::ImportHook>("FindNextChangeNotification",
                                                        reinterpret_cast<void*>(&FailOnce));
}

velmoria::test::FaultyFileSystem breakingDisk(StepsNamed(Environment(velmoria::test::kFaultsVariable)),
                                              velmoria::test::Throws(velmoria::FileErrorKind::HardIO));

// A file system that enters no folder, as the system refuses a folder it may not enter.
class NoFolderEntered final : public velmoria::FileSystem {
public:
    std::unique_ptr<velmoria::GameFolder> Enter(const std::string&) override { return nullptr; }
};

NoFolderEntered noFolderEntered;

velmoria::FileSystem& FileSystemAsAsked() {
    if (!Environment(velmoria::test::kFolderRefusedVariable).empty()) return noFolderEntered;
    return breakingDisk;
}

}  // namespace

// Made in this order, before the program starts.
const std::unique_ptr<velmoria::test::ImportHook> stoppingWatch = WatchAsAsked();
CUnitEditorApp theApp(velmoria::Environment{FileSystemAsAsked(), velmoria::CurrentLocalTime});
