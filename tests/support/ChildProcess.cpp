/*
 * Runs a child program for a test and reports how it ended and what it wrote. StartChild does the
 * system's part and fills in the captured streams; the class keeps the first ending that Wait or
 * Kill learns and answers later calls from it. RunToEnd joins the steps into one call.
 */
#include "ChildProcess.h"

#include <stdexcept>

#include "ChildSystem.h"

namespace velmoria::test {

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const ChildOptions& options) {
    CapturedStreams captured;
    system_ = StartChild(program, arguments, options, captured);
    out_ = std::move(captured.out);
    err_ = std::move(captured.err);
}

ChildProcess::~ChildProcess() {
    // The readers end with the pipes, so the child must end before they go.
    if (system_ && !detached_) Kill();
}

ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;

bool ChildProcess::WaitForOutput(std::size_t bytes, std::chrono::milliseconds limit) {
    // False at once when the output is not captured.
    return out_ && out_->WaitFor(bytes, limit);
}

std::optional<ChildEnding> ChildProcess::Wait(std::chrono::milliseconds limit) {
    // An empty ending means the limit passed first; the child still runs and a later call may wait
    // again.
    if (!ending_) ending_ = system_->WaitForEnd(limit);
    return ending_;
}

ChildEnding ChildProcess::Kill() {
    // An ending already known is kept, so a child that Wait saw exit is not reported as killed.
    if (!ending_) ending_ = system_->KillNow();
    return *ending_;
}

void ChildProcess::Detach() { detached_ = true; }

std::string ChildProcess::CapturedOutput() { return out_ ? out_->Whole() : std::string(); }
std::string ChildProcess::CapturedError() { return err_ ? err_->Whole() : std::string(); }

unsigned long ChildProcess::Id() const { return system_->Id(); }

#ifdef _WIN32
HANDLE ChildProcess::Handle() const { return system_->Handle(); }
#endif

ChildResult RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     std::chrono::milliseconds limit, const std::filesystem::path& workingFolder) {
    ChildProcess child(program, arguments,
                       {.workingFolder = workingFolder, .out = Output::Capture, .err = Output::Capture});
    const std::optional<ChildEnding> ending = child.Wait(limit);
    if (!ending) {
        child.Kill();
        // u8string gives char8_t, which std::string does not take directly, so the bytes are
        // copied one by one.
        const std::u8string name = program.filename().u8string();
        throw std::runtime_error(std::string(name.begin(), name.end()) + " still ran after " +
                                 std::to_string(limit.count()) + " ms and was killed");
    }
    return {*ending, child.CapturedOutput(), child.CapturedError()};
}

}  // namespace velmoria::test
