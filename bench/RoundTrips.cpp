#include "RoundTrips.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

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

// What a save of the floor writes: the file's new content beside it, swapped in.
bool SaveDurably(Syscalls& calls, const std::string& folder, const std::string& file, const UnitImage& image) {
    const std::string temp = TemporaryName(file);
    return calls.WriteDurably(temp, image) && calls.Check(::rename(temp.c_str(), file.c_str()) == 0, "rename") &&
           calls.SyncFolder(folder);
}

// Round trips through the core: a load, an edit and a save, on notes opened once as the window
// opens them.
class CoreTrips {
public:
    CoreTrips(const std::filesystem::path& root, Change change)
        : change_(change),
          folder_(root, "core", NoteFileName(kSlot), Start()),
          notes_(Notes::Open(NativeEnvironment(), folder_.path())) {}

    // What went wrong, or nothing.
    std::string Once() {
        if (!notes_) return notes_.message().text;
        try {
            const NoteResult<UnitImage> loaded = notes_->Load(kSlot);
            if (!loaded) return loaded.message().text;
            UnitImage image = *loaded;
            if (change_ == Change::Flipped) flip_ = !flip_;
            for (Corps corps : kAllCorps) ApplyCorpsFlags(image, corps, {.ground = flip_, .air = !flip_});
            const NoteResult<Saved> saved = notes_->Save(kSlot, image, *loaded);
            if (!saved) return saved.message().text;
        } catch (const FileError& error) {
            return error.what();
        }
        return {};
    }

private:
    // Set as the round trips set them, so that a round trip with no change finds nothing to change.
    static UnitImage Start() {
        UnitImage start = SampleImage();
        for (Corps corps : kAllCorps) ApplyCorpsFlags(start, corps, {.ground = false, .air = true});
        return start;
    }

    Change change_;
    BenchFolder folder_;
    NoteResult<Notes> notes_;
    bool flip_ = false;
};

// Round trips of the floor: the least a safe save of the same file can do, straight on the system
// calls; with a backup, the same again for one more file in a folder of its own.
class FloorTrips {
public:
    FloorTrips(const std::filesystem::path& root, Change change, benchmark::State& state)
        : change_(change),
          folder_(root, "floor", NoteFileName(kSlot), SampleImage()),
          file_(folder_.path() + "/" + NoteFileName(kSlot)),
          backups_(folder_.path() + "/backups"),
          backup_(backups_ + "/" + NoteFileName(kSlot)),
          calls_(state) {
        std::filesystem::create_directory(backups_);
    }

    // False when a call failed; the state says which.
    bool Once() {
        UnitImage image{};
        if (!calls_.ReadWhole(file_, image)) return false;
        if (change_ == Change::Flipped && !SaveDurably(calls_, backups_, backup_, image)) return false;
        return SaveDurably(calls_, folder_.path(), file_, image);
    }

private:
    Change change_;
    BenchFolder folder_;
    std::string file_;
    std::string backups_;
    std::string backup_;
    Syscalls calls_;
};

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

void PairedRoundTrips(benchmark::State& state, const std::filesystem::path& root, Change change) {
    CoreTrips core(root, change);
    FloorTrips floor(root, change, state);
    std::vector<double> coreTimes;
    std::vector<double> floorTimes;
    bool coreFirst = true;
    const auto timeCore = [&] {
        const Clock::time_point start = Clock::now();
        const std::string problem = core.Once();
        coreTimes.push_back(MicrosecondsSince(start));
        if (!problem.empty()) state.SkipWithError(problem.c_str());
        return problem.empty();
    };
    const auto timeFloor = [&] {
        const Clock::time_point start = Clock::now();
        const bool done = floor.Once();
        floorTimes.push_back(MicrosecondsSince(start));
        return done;
    };
    for (auto _ : state) {
        // By turns, so that neither always runs on the disk's state the other left.
        const bool done = coreFirst ? timeCore() && timeFloor() : timeFloor() && timeCore();
        if (!done) break;
        coreFirst = !coreFirst;
    }
    if (coreTimes.empty() || floorTimes.empty() || state.error_occurred()) return;
    const double coreMedian = Median(coreTimes);
    const double floorMedian = Median(floorTimes);
    state.counters["core_us"] = coreMedian;
    state.counters["floor_us"] = floorMedian;
    state.counters[kRatioCounter] = coreMedian / floorMedian;
}

}  // namespace velmoria::bench
