#include "RoundTrips.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "BenchFolder.h"
#include "CorpsTable.h"
#include "FileError.h"
#include "Notes.h"

namespace velmoria::bench {
namespace {

constexpr NoteSlot kSlot = 1;

// Each system call of the floor, failing with the call's name so that a broken run says why.
class Syscalls {
public:
    explicit Syscalls(benchmark::State& state) : state_(state) {}

    bool Check(bool ok, const char* what) {
        if (!ok && !state_.error_occurred()) {
            state_.SkipWithError((std::string(what) + ": " + std::strerror(errno)).c_str());
        }
        return ok;
    }

    bool ReadWhole(const std::string& path, UnitImage& image) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (!Check(fd >= 0, "open")) return false;
        const bool read = Check(::read(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size()), "read");
        return Check(::close(fd) == 0, "close") && read;
    }

    bool WriteDurably(const std::string& path, const UnitImage& image) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (!Check(fd >= 0, "open")) return false;
        const bool written =
            Check(::write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size()), "write") &&
            Check(::fsync(fd) == 0, "fsync");
        return Check(::close(fd) == 0, "close") && written;
    }

    bool SyncFolder(const std::string& folder) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!Check(fd >= 0, "open folder")) return false;
        const bool synced = Check(::fsync(fd) == 0, "fsync folder");
        return Check(::close(fd) == 0, "close folder") && synced;
    }

private:
    benchmark::State& state_;
};

// One load, edit and save, on notes opened once as the window opens them; what went wrong, or
// nothing.
std::string CoreRoundTripOnce(Notes& notes, Change change, bool& flip) {
    try {
        const NoteResult<UnitImage> loaded = notes.Load(kSlot);
        if (!loaded) return loaded.message().text;
        UnitImage image = *loaded;
        if (change == Change::Flipped) flip = !flip;
        for (Corps corps : kAllCorps) ApplyCorpsFlags(image, corps, {.ground = flip, .air = !flip});
        const NoteResult<Done> saved = notes.Save(kSlot, image, *loaded);
        if (!saved) return saved.message().text;
    } catch (const FileError& error) {
        return error.what();
    }
    return {};
}

// What the floor's safe save writes: the file's new content beside it, swapped in.
bool SaveDurably(Syscalls& calls, const std::string& folder, const std::string& file, const UnitImage& image) {
    const std::string temp = TemporaryName(file);
    return calls.WriteDurably(temp, image) && calls.Check(::rename(temp.c_str(), file.c_str()) == 0, "rename") &&
           calls.SyncFolder(folder);
}

}  // namespace

void CoreRoundTrip(benchmark::State& state, const std::filesystem::path& root, Change change) {
    UnitImage start = SampleImage();
    // Set as the round trips set them, so that a round trip with no change finds nothing to change.
    for (Corps corps : kAllCorps) ApplyCorpsFlags(start, corps, {.ground = false, .air = true});
    const BenchFolder folder(root, "core", NoteFileName(kSlot), start);
    NoteResult<Notes> notes = Notes::Open(NativeEnvironment(), folder.path());
    if (!notes) {
        state.SkipWithError(notes.message().text.c_str());
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        const std::string problem = CoreRoundTripOnce(*notes, change, flip);
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
    }
}

void MinimalRoundTrip(benchmark::State& state, const std::filesystem::path& root, Change change) {
    const BenchFolder folder(root, "floor", NoteFileName(kSlot), SampleImage());
    const std::string file = folder.path() + "/" + NoteFileName(kSlot);
    const std::string backups = folder.path() + "/backups";
    std::filesystem::create_directory(backups);
    const std::string backup = backups + "/" + NoteFileName(kSlot);
    Syscalls calls(state);
    for (auto _ : state) {
        UnitImage image{};
        if (!calls.ReadWhole(file, image)) break;
        if (change == Change::Flipped && !SaveDurably(calls, backups, backup, image)) break;
        if (!SaveDurably(calls, folder.path(), file, image)) break;
    }
}

}  // namespace velmoria::bench
