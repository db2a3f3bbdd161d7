#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FileError.h"
#include "FileSystem.h"

namespace velmoria::test {

// The steps of a load or save at which a fault can be injected. The unit file's replacement and
// the backup are told apart, as a save that makes a backup writes both.
enum class FaultStep {
    ReadNote,  // a unit file's size or content, read through the unit files' folder
    CreateReplacement,
    WriteReplacement,  // after half the bytes are down, as a full disk would stop
    FlushReplacement,
    CloseReplacement,
    CommitReplacement,  // right before the swap, or before a missing unit file is given its name
    ReadBeforeSwap,     // the swap's last read of the unit file, through its hold, right before it
    FlushSwap,          // after the swap, as it is made durable
    MakeBackupFolder,
    ListBackupFolder,  // part way, in the system's own listing call (ListingFault.h)
    ReadBackup,        // a backup's size or content
    CreateBackup,
    WriteBackup,
    FlushBackup,  // also the flush by its name of a backup that a save reuses
    CloseBackup,
    RenameBackup,
    FlushBackupFolder,
    FlushGameFolder,  // the unit files' folder, which holds the backup folder's name
};

struct FaultStepInfo {
    FaultStep step;
    std::string_view name;
};

// Every step, once: the tests that fail a save at each step loop over this table.
inline constexpr auto kFaultSteps = std::to_array<FaultStepInfo>({
    {FaultStep::ReadNote, "ReadNote"},
    {FaultStep::CreateReplacement, "CreateReplacement"},
    {FaultStep::WriteReplacement, "WriteReplacement"},
    {FaultStep::FlushReplacement, "FlushReplacement"},
    {FaultStep::CloseReplacement, "CloseReplacement"},
    {FaultStep::CommitReplacement, "CommitReplacement"},
    {FaultStep::ReadBeforeSwap, "ReadBeforeSwap"},
    {FaultStep::FlushSwap, "FlushSwap"},
    {FaultStep::MakeBackupFolder, "MakeBackupFolder"},
    {FaultStep::ListBackupFolder, "ListBackupFolder"},
    {FaultStep::ReadBackup, "ReadBackup"},
    {FaultStep::CreateBackup, "CreateBackup"},
    {FaultStep::WriteBackup, "WriteBackup"},
    {FaultStep::FlushBackup, "FlushBackup"},
    {FaultStep::CloseBackup, "CloseBackup"},
    {FaultStep::RenameBackup, "RenameBackup"},
    {FaultStep::FlushBackupFolder, "FlushBackupFolder"},
    {FaultStep::FlushGameFolder, "FlushGameFolder"},
});
static_assert(
    [] {
        for (std::size_t i = 0; i < kFaultSteps.size(); ++i) {
            if (kFaultSteps[i].step != static_cast<FaultStep>(i)) return false;
        }
        return kFaultSteps.back().step == FaultStep::FlushGameFolder;
    }(),
    "kFaultSteps lists every step once, in order");

// What happens at the chosen step; given the full path of the file or folder involved. It may
// throw, to fail the step, or return, to let the step go on.
using Fault = std::function<void(const std::string& path)>;

// A fault that throws FileError of `kind` naming the path.
Fault Throws(FileErrorKind kind = FileErrorKind::DiskFull);

// The native file system, with `fault` run each time one of `steps` is reached.
class FaultyFileSystem final : public FileSystem {
public:
    FaultyFileSystem(FaultStep step, Fault fault);
    FaultyFileSystem(std::initializer_list<FaultStep> steps, Fault fault);
    FaultyFileSystem(std::vector<FaultStep> steps, Fault fault);
    // Runs `fault` at every step, in the order they are reached.
    explicit FaultyFileSystem(Fault fault);
    std::unique_ptr<GameFolder> Enter(const std::string& path) override;

    // Runs `then` with the unit file's path each time its swap has been flushed, as another program
    // that opens the file right after a save would.
    void AfterSwap(Fault then) { plan_.afterSwap = std::move(then); }

    // Runs the fault each time one of its steps is reached.
    struct Plan {
        std::vector<FaultStep> steps;
        Fault fault;
        Fault afterSwap;
        void At(FaultStep reached, const std::string& path) const {
            if (std::ranges::find(steps, reached) != steps.end()) fault(path);
        }
    };

private:
    Plan plan_;
};

}  // namespace velmoria::test
