#pragma once

#include <ostream>
#include <string_view>

namespace velmoria::cli {

inline constexpr std::string_view kProgramName = "velmoria-cli";

enum ExitStatus : int {
    kDone = 0,
    kNoteFailed = 1,  // a note could not be read or written
    kUsageError = 2,
};

// Where a command writes: its results to `out`, problems to `err`, both UTF-8.
struct Streams {
    std::ostream& out;
    std::ostream& err;

    // One problem on `err`, after everything written to `out` so far, so that a terminal shows
    // them in the order they happened.
    void Report(std::string_view text) const {
        out.flush();
        err << kProgramName << ": " << text << '\n';
        err.flush();
    }
};

}  // namespace velmoria::cli
