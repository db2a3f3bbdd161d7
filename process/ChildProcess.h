#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "ChildOptions.h"
#include "PipeReader.h"

namespace velmoria {

class ChildSystem;

// A program run as a child process. Its arguments reach its main as they are given (UTF-8; on
// Windows quoted by the C runtime's rules and passed as UTF-16); its standard input is empty.
// Captured output is read as it comes, so that the child never blocks on a full pipe. The child is
// started alone: another child started at the same time from another thread could inherit its pipes.
class ChildProcess {
public:
    // Starts it; throws std::runtime_error when it cannot.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const ChildOptions& options = {});
    ~ChildProcess();  // kills it, should it still run
    ChildProcess(ChildProcess&&) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;

    // Waits up to `limit` until the captured standard output holds `bytes` bytes; false when the child
    // closed it with fewer, or the limit passed.
    bool WaitForOutput(std::size_t bytes, std::chrono::milliseconds limit);
    // Waits up to `limit` for the child to end by itself; nothing when it still runs.
    std::optional<ChildEnding> Wait(std::chrono::milliseconds limit);
    // Ends it at once wherever it is, running none of its code (SIGKILL, TerminateProcess), and waits
    // until it is gone. A child that had ended already keeps its own ending.
    ChildEnding Kill();
    // Leaves it running once this object is gone, instead of killing it; for a child whose output
    // is not captured.
    void Detach();

    // What it wrote to the captured streams, once it has ended.
    std::string CapturedOutput();
    std::string CapturedError();

    unsigned long Id() const;
#ifdef _WIN32
    HANDLE Handle() const;  // for the Win32 calls that take a process
#endif

private:
    // The system's side: how the child is started, waited for and ended (ChildSystem.h, one
    // definition per platform); everything the platforms share is here.
    std::unique_ptr<ChildSystem> system_;
    // Each reader owns its pipe's read end, and ends with the pipe, that is, with the child.
    std::unique_ptr<PipeReader> out_;
    std::unique_ptr<PipeReader> err_;
    std::optional<ChildEnding> ending_;
    bool detached_ = false;
};

// What a child that ran to its end left.
struct ChildResult {
    ChildEnding ending;
    std::string out;
    std::string err;
};

// Runs the program to its end, capturing both its streams. A child still running after `limit` is
// killed and std::runtime_error thrown, so that a hanging program fails its caller instead of stalling it.
ChildResult RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     std::chrono::milliseconds limit, const std::filesystem::path& workingFolder = {});

}  // namespace velmoria
