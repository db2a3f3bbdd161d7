#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "FileError.h"
#include "FileSystem.h"

namespace velmoria::test {

// The steps of a load or save at which a fault can be injected. The unit file's replacement and
// the backup are told apart, as a save that makes a backup writes both.
enum class FaultStep {
    ReadNote,  // the held file's size or content
    CreateReplacement,
    WriteReplacement,  // after half the bytes are down, as a full disk would stop
    FlushReplacement,
    CloseReplacement,
    CommitReplacement,  // right before the swap
    MakeBackupFolder,
    CreateBackup,
    WriteBackup,
    FlushBackup,
    CloseBackup,
    RenameBackup,
    FlushBackupFolder,
};

std::string_view FaultStepName(FaultStep step);

// What happens at the chosen step; given the full path of the file or folder involved. It may
// throw, to fail the step, or return, to let the step go on.
using Fault = std::function<void(const std::string& path)>;

// A fault that throws FileError of `kind` naming the path.
Fault Throws(FileErrorKind kind = FileErrorKind::DiskFull);

// The native file system, with `fault` run each time `step` is reached.
class FaultyFileSystem final : public FileSystem {
public:
    FaultyFileSystem(FaultStep step, Fault fault);
    std::unique_ptr<Folder> Enter(const std::string& path) override;

    // Runs the fault each time its step is reached.
    struct Plan {
        FaultStep step;
        Fault fault;
        void At(FaultStep reached, const std::string& path) const {
            if (reached == step) fault(path);
        }
    };

private:
    Plan plan_;
};

}  // namespace velmoria::test
