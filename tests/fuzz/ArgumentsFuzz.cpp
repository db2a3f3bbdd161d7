// The command line's parsing, given any words (the input split at its NUL bytes): it never fails
// other than with a usage error, a note it accepts is one of the game's, and set and restore never
// go on without one.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "Arguments.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back().push_back(static_cast<char>(data[i]));
        }
    }
    // Help and version answers go to a stream of their own, which nothing reads.
    std::ostringstream answers;
    const auto parsed = velmoria::cli::ParseArguments(words, answers);
    const auto* arguments = std::get_if<velmoria::cli::Arguments>(&parsed);
    if (!arguments) return 0;
    using velmoria::cli::Command;
    FUZZ_CHECK(!arguments->note || velmoria::IsNote(*arguments->note));
    const bool needsNote = arguments->command == Command::Set || arguments->command == Command::Restore;
    FUZZ_CHECK(!needsNote || arguments->note);
    FUZZ_CHECK(arguments->command == Command::Set || arguments->changes.empty());
    return 0;
}
