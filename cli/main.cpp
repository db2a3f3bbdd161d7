/*
 * Collects the process's arguments, without the program's own name, and passes them to Run with
 * two streams that write through console buffers. Run's result becomes the exit code.
 */
#include <ostream>
#include <string>
#include <vector>

#include "ConsoleBuffer.h"
#include "Commands.h"

#ifdef _WIN32
#include "SystemLibraries.h"
#include "WideText.h"
#endif

namespace {

int RunOnConsole(const std::vector<std::string>& words) {
    velmoria::cli::ConsoleBuffer outBuffer(velmoria::cli::Channel::Output);
    velmoria::cli::ConsoleBuffer errBuffer(velmoria::cli::Channel::Error);
    // A stream only borrows its buffer, so both buffers are declared first and outlive the
    // streams.
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    return velmoria::cli::Run(words, out, err, velmoria::NativeEnvironment());
}

}  // namespace

#ifdef _WIN32
// The UTF-16 command line, so that a Japanese folder name arrives whole on any code page.
int wmain(int argc, wchar_t* argv[]) {
    velmoria::RestrictLibrarySearch();
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.push_back(velmoria::Narrow(argv[i]));
    return RunOnConsole(words);
}
#else
int main(int argc, char* argv[]) { return RunOnConsole(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
