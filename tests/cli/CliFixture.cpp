/*
 * Runs a command line in-process and gathers its exit status and both output streams into one
 * comparable value, with helpers that build folder-bound command lines and the expected error
 * text.
 */
#include "CliFixture.h"

#include <sstream>

#include "Commands.h"
#include "support/UserTexts.h"

namespace velmoria::cli::test {

Outcome RunCli(const Words& words, FileSystem& fs) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = Run(words, out, err, Environment{fs, CurrentLocalTime});
    return {status, out.str(), err.str()};
}

Words InFolder(Words words, const std::string& folder) {
    // The list must already hold the command's name, since begin() + 1 on an empty one is
    // undefined.
    words.insert(words.begin() + 1, {"--dir", folder});
    return words;
}

std::string ErrorLines(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& message : messages) text += velmoria::test::CliErrorLine(message);
    return text;
}

}  // namespace velmoria::cli::test
