#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velmoria {

// Where a child's standard output or standard error goes.
enum class Output {
    Inherit,  // to this process's own
    Discard,  // to the null device
    Capture,  // collected, for CapturedOutput() and CapturedError()
};

struct ChildOptions {
    std::filesystem::path workingFolder;  // empty: this process's current folder
    Output out = Output::Inherit;
    Output err = Output::Inherit;
    // Variables set for the child besides this process's own, each replacing one of the same name
    // (names and values in UTF-8).
    std::vector<std::pair<std::string, std::string>> environment = {};
};

// How a child ended: killed by Kill(), or by itself with its exit status.
struct ChildEnding {
    bool killed = false;
    int exitCode = 0;  // when it ended by itself; 128 + the signal's number when a signal ended it
};

}  // namespace velmoria
