#include "OtherProgram.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "ChildProcess.h"

namespace velmoria::test {
namespace {

constexpr std::chrono::seconds kWriteLimit{30};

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
    const auto giveUpAt = std::chrono::steady_clock::now() + kWriteLimit;
    while (!folder.Exists(done)) {
        if (std::chrono::steady_clock::now() > giveUpAt) throw std::runtime_error(write + " did not write " + target);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::filesystem::remove(folder.At(done));
    std::filesystem::remove(folder.At(source));
}

}  // namespace velmoria::test
