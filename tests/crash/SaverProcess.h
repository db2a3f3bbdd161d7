#pragma once

#include <memory>
#include <string>

#include "NoteMessages.h"

namespace velmoria::test {

// How the saver ended: by the kill, or by itself with an exit code.
struct SaverEnding {
    bool killed = false;
    long exitCode = 0;
};

// The note_saver program, saving one note over and over until it is killed without warning.
class SaverProcess {
public:
    // Starts the saver and returns once it is about to save; throws std::runtime_error when it cannot.
    SaverProcess(const std::string& folder, NoteSlot slot);
    ~SaverProcess();  // kills it, should the test stop early
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    // Kills it at once, wherever it is, and waits until it is gone.
    SaverEnding Kill();

private:
    class Running;
    std::unique_ptr<Running> running_;
};

}  // namespace velmoria::test
