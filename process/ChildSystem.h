#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "ChildOptions.h"
#include "PipeReader.h"

namespace velmoria {

// A started process as the system knows it. Its ending is asked for once: ChildProcess keeps it.
class ChildSystem {
public:
    virtual ~ChildSystem() = default;
    // The ending, once the process has ended within `limit`; nothing while it still runs.
    virtual std::optional<ChildEnding> WaitForEnd(std::chrono::milliseconds limit) = 0;
    // Ends it at once, running none of its code, and waits until it is gone.
    virtual ChildEnding KillNow() = 0;
    virtual unsigned long Id() const = 0;
#ifdef _WIN32
    virtual HANDLE Handle() const = 0;
#endif
};

// What a started child's captured streams are read by; empty for a stream that is not captured.
struct CapturedStreams {
    std::unique_ptr<PipeReader> out;
    std::unique_ptr<PipeReader> err;
};

// `own`, a process's environment as NAME=value entries, with `set` put in; an entry of a name set
// gives way, names compared as the system compares them (without case on Windows).
std::vector<std::string> WithVariables(const std::vector<std::string>& own,
                                       const std::vector<std::pair<std::string, std::string>>& set, bool anyCase);

// Starts the program as the options say; throws std::runtime_error when it cannot. Defined once per
// platform.
std::unique_ptr<ChildSystem> StartChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                        const ChildOptions& options, CapturedStreams& captured);

}  // namespace velmoria
