// readdir as this program's file layer calls it: the tests' programs link with --wrap=readdir, which
// sends the layer's calls here and names the C library's own __real_readdir.
#include <dirent.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "ListingFault.h"

namespace velmoria::test {
namespace {

ListingCutShort* activeCut = nullptr;

struct KindErrno {
    FileErrorKind kind;
    int error;
};

// The errno the file layer takes for each kind; a listing knows no end of file but EIO's.
constexpr std::array<KindErrno, 6> kKindErrnos = {{
    {FileErrorKind::Generic, EINVAL},
    {FileErrorKind::AccessDenied, EACCES},
    {FileErrorKind::SharingViolation, EWOULDBLOCK},
    {FileErrorKind::DiskFull, ENOSPC},
    {FileErrorKind::EndOfFile, EIO},
    {FileErrorKind::HardIO, EIO},
}};

int ErrnoOf(FileErrorKind kind) {
    for (const KindErrno& entry : kKindErrnos) {
        if (entry.kind == kind) return entry.error;
    }
    return EIO;
}

bool IsFolderItself(const dirent& entry) {
    return std::strcmp(entry.d_name, ".") == 0 || std::strcmp(entry.d_name, "..") == 0;
}

}  // namespace

ListingCutShort::ListingCutShort(std::function<void()> fault) : fault_(std::move(fault)) { activeCut = this; }

ListingCutShort::~ListingCutShort() { activeCut = nullptr; }

}  // namespace velmoria::test

extern "C" {

dirent* __real_readdir(DIR* dir);

dirent* __wrap_readdir(DIR* dir) {
    using velmoria::test::activeCut;
    dirent* entry = __real_readdir(dir);
    if (!activeCut) return entry;
    // What the call said of itself, whatever the fault does meanwhile.
    const int error = errno;
    if (const auto kind = activeCut->Strikes(entry == nullptr)) {
        errno = velmoria::test::ErrnoOf(*kind);
        return nullptr;
    }
    if (entry && !velmoria::test::IsFolderItself(*entry)) activeCut->FileGiven();
    errno = error;
    return entry;
}

}  // extern "C"
