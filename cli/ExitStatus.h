#pragma once

namespace velmoria::cli {

// How velmoria-cli ends; the help says what each means (CliTexts.h).
enum ExitStatus : int {
    kDone = 0,
    kNoteFailed = 1,  // a note could not be read, or nothing was written
    kUsageError = 2,
    kUnexpectedError = 3,  // something the program did not foresee failed (out of memory, say)
    kUnconfirmed = 4,      // written, but the system could not confirm the new content is on disk
};

}  // namespace velmoria::cli
