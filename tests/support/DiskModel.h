#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FileSystem.h"

namespace velmoria::test {

// Every entry of a folder tree by its path inside the tree ("UNIT1.DAT",
// "velmoria-backup/UNIT1-20261216-024500.DAT"), with its content; a folder has none.
using DiskFiles = std::map<std::string, std::optional<std::vector<std::uint8_t>>>;

// Thrown out of every call of the core once the model's process is killed.
struct Killed {};

// One folder tree in memory that keeps apart what is on the disk and what is only in the system's
// cache, in the manner of SQLite's crash-test file system:
// - a file's data is on the disk once the file is flushed;
// - a name made, renamed or removed is on the disk once its folder is flushed. Until then it may or
//   may not have happened, independently of the other names still waiting.
// Every change the core makes through it is a step. At any step the model gives every tree a power
// cut could leave; a killed process leaves the cache as it was, for the next run to find.
class DiskModel final : public FileSystem {
public:
    // The tree's own path, the only one Enter accepts.
    static constexpr std::string_view kRoot = "/model/game";

    // A tree whose entries are all on the disk.
    explicit DiskModel(const DiskFiles& onDisk);
    ~DiskModel() override;
    DiskModel(const DiskModel&) = delete;
    DiskModel& operator=(const DiskModel&) = delete;

    std::unique_ptr<GameFolder> Enter(const std::string& path) override;

    // The tree as the program sees it now.
    DiskFiles Visible() const;
    // Every tree that a power cut right now could leave on the disk, each once.
    std::vector<DiskFiles> CrashStates() const;

    // Called after every step with what the step did.
    void OnStep(std::function<void(const std::string& step)> observer);
    // The process dies as it reaches step `step` (counting from 1): that step and every later one
    // do nothing, and the core's calls throw Killed, until Revive starts a new process.
    void KillAt(int step);
    void Revive();
    // The flush numbered `flush` (counting from 1) does nothing, to show what each flush is for.
    void SkipFlush(int flush);

    int Steps() const;
    // What each flush flushed, in order.
    const std::vector<std::string>& FlushLog() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace velmoria::test
