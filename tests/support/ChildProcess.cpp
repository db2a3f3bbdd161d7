#include "ChildProcess.h"

#include <stdexcept>

namespace velmoria::test {

ChildResult RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     std::chrono::milliseconds limit, const std::filesystem::path& workingFolder) {
    ChildProcess child(program, arguments,
                       {.workingFolder = workingFolder, .out = Output::Capture, .err = Output::Capture});
    const std::optional<ChildEnding> ending = child.Wait(limit);
    if (!ending) {
        child.Kill();
        const std::u8string name = program.filename().u8string();
        throw std::runtime_error(std::string(name.begin(), name.end()) + " still ran after " +
                                 std::to_string(limit.count()) + " ms and was killed");
    }
    return {*ending, child.CapturedOutput(), child.CapturedError()};
}

}  // namespace velmoria::test
