// FindNextFileW as this program's file layer calls it, through an import hook.
#include <windows.h>

#include <array>
#include <memory>
#include <string_view>

#include "ImportHook.h"
#include "ListingFault.h"

namespace velmoria::test {
namespace {

// The replacement has the system's signature and no room for an object of its own, so it finds the
// cut and the real function through these two globals.
ListingCutShort* activeCut = nullptr;
std::unique_ptr<ImportHook> hook;

struct KindError {
    FileErrorKind kind;
    DWORD error;
};

// The system's error the file layer takes for each kind.
constexpr std::array<KindError, 6> kKindErrors = {{
    {FileErrorKind::Generic, ERROR_UNEXP_NET_ERR},
    {FileErrorKind::AccessDenied, ERROR_ACCESS_DENIED},
    {FileErrorKind::SharingViolation, ERROR_SHARING_VIOLATION},
    {FileErrorKind::DiskFull, ERROR_DISK_FULL},
    {FileErrorKind::EndOfFile, ERROR_HANDLE_EOF},
    {FileErrorKind::HardIO, ERROR_CRC},
}};

DWORD ErrorOf(FileErrorKind kind) {
    for (const KindError& entry : kKindErrors) {
        if (entry.kind == kind) return entry.error;
    }
    return ERROR_CRC;
}

bool IsFolderItself(const WIN32_FIND_DATAW& found) {
    const std::wstring_view name = found.cFileName;
    return name == L"." || name == L"..";
}

BOOL WINAPI FindNextCutShort(HANDLE search, LPWIN32_FIND_DATAW found) {
    // A call by name would go through the changed import entry and land here again.
    const auto real = reinterpret_cast<decltype(&::FindNextFileW)>(hook->original());
    const BOOL given = real(search, found);
    // What the call said of itself, whatever the fault does meanwhile.
    const DWORD error = ::GetLastError();
    // Only ERROR_NO_MORE_FILES counts as the end; with no file given yet, another failure passes
    // through unchanged.
    if (const auto kind = activeCut->Strikes(!given && error == ERROR_NO_MORE_FILES)) {
        ::SetLastError(ErrorOf(*kind));
        return FALSE;
    }
    // Noted after Strikes, so the first file still gets through: of calls finding "..", "A" and
    // "B", the third is the one that runs the fault.
    if (given && !IsFolderItself(*found)) activeCut->FileGiven();
    ::SetLastError(error);
    return given;
}

}  // namespace

ListingCutShort::ListingCutShort(std::function<void()> fault) : fault_(std::move(fault)) {
    activeCut = this;
    // Hooked last, as FindNextCutShort uses activeCut without a null check; the destructor unhooks
    // first for the same reason.
    hook = std::make_unique<ImportHook>("FindNextFileW", reinterpret_cast<void*>(&FindNextCutShort));
}

ListingCutShort::~ListingCutShort() {
    hook.reset();
    activeCut = nullptr;
}

}  // namespace velmoria::test
