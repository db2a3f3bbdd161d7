#include "OtherProgram.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "ChildProcess.h"
#include "PollUntil.h"

namespace velmoria::test {
namespace {

constexpr std::chrono::seconds kWriteLimit{30};
constexpr std::chrono::milliseconds kPoll{5};

}  // namespace

void WriteAsOtherProgram(const TestFolder& folder, std::string_view name, const UnitImage& content, OtherWrite how) {
    const std::string target(name);
    const std::string source = target + ".other";
    const std::string done = target + ".written";
    folder.Write(source, content);
    // Wine starts a Linux program but gives no handle to wait on, so the program's last step is a
    // file of its own, which is waited for instead. It runs in the folder and is given bare names:
    // Wine hands a Linux program its working folder, not a Windows path's meaning.
    const std::string write = how == OtherWrite::InPlace ? "cp" : "mv";
    ChildProcess writer(BuildPath("/bin/sh"),
                        {"-c", write + " \"$1\" \"$2\" && : > \"$3\"", "sh", source, target, done},
                        {.workingFolder = folder.At(""), .out = Output::Discard, .err = Output::Discard});
    const auto written = [&] { return folder.Exists(done); };
    if (!PollUntil(written, kWriteLimit, kPoll)) throw std::runtime_error(write + " did not write " + target);
    std::filesystem::remove(folder.At(done));
    std::filesystem::remove(folder.At(source));
}

}  // namespace velmoria::test
