/*
 * Holds what the platforms share in running a child: merging its environment, keeping its readers
 * and remembering how it ended. The constructor gets the process and its readers from StartChild;
 * Wait and Kill then store the first ending they learn in ending_, and later calls return that.
 * RunToEnd puts these steps together for a caller who wants a finished result.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <stdexcept>

#include "ChildSystem.h"

namespace velmoria {
namespace {

// The name of a NAME=value entry; Windows's entries for the drives' folders start with '='.
std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=', 1)); }

bool SameName(std::string_view a, std::string_view b, bool anyCase) {
    // Folds ASCII letters only, 'a' (97) to 'A' (65), so "Path" matches "PATH" when anyCase is
    // set.
    const auto folded = [anyCase](char c) { return anyCase && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return std::ranges::equal(a, b, {}, folded, folded);
}

}  // namespace

std::vector<std::string> WithVariables(const std::vector<std::string>& own,
                                       const std::vector<std::pair<std::string, std::string>>& set, bool anyCase) {
    std::vector<std::string> entries;
    for (const std::string& entry : own) {
        const auto setHere = [&](const auto& variable) { return SameName(NameOf(entry), variable.first, anyCase); };
        // Replaced entries are dropped here and the new ones appended below: A=1, B=2 with A set
        // to 3 gives B=2, A=3.
        if (std::ranges::none_of(set, setHere)) entries.push_back(entry);
    }
    for (const auto& [name, value] : set) entries.push_back(name + "=" + value);
    return entries;
}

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

// Defaulted here because the header only declares ChildSystem. The source is left with a null
// system_, which the destructor checks.
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;

bool ChildProcess::WaitForOutput(std::size_t bytes, std::chrono::milliseconds limit) {
    // False at once when standard output is not captured.
    return out_ && out_->WaitFor(bytes, limit);
}

std::optional<ChildEnding> ChildProcess::Wait(std::chrono::milliseconds limit) {
    // A known ending is never asked for again: on POSIX the child is already reaped by then, and
    // its id may belong to another process.
    if (!ending_) ending_ = system_->WaitForEnd(limit);
    return ending_;
}

ChildEnding ChildProcess::Kill() {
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
        // The error is thrown even if the child ends by itself between the limit and this kill.
        child.Kill();
        const std::u8string name = program.filename().u8string();
        throw std::runtime_error(std::string(name.begin(), name.end()) + " still ran after " +
                                 std::to_string(limit.count()) + " ms and was killed");
    }
    return {*ending, child.CapturedOutput(), child.CapturedError()};
}

}  // namespace velmoria
