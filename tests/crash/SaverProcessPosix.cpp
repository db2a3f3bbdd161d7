// The saver as a child process, killed with SIGKILL, which no program can catch or delay.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "SaverProcess.h"

// Runs the saver as a child whose standard output is a pipe, and takes the first byte read from it
// as the sign that it is about to save. The constructor blocks on that read, so a later Kill lands
// at some point after the signal. Kill also collects the child and clears pid_, which makes the
// destructor's own Kill do nothing after an explicit one.
extern char** environ;

namespace velmoria::test {
namespace {

[[noreturn]] void Fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

class Pipe {
public:
    Pipe() {
        // The child gets neither end as such: only the copy that dup2 makes on its standard output
        // lacks this flag and outlives the exec.
        if (::pipe2(ends_, O_CLOEXEC) != 0) Fail("pipe2", errno);
    }
    ~Pipe() {
        CloseWriteEnd();
        ::close(ends_[0]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    void CloseWriteEnd() {
        if (ends_[1] >= 0) ::close(ends_[1]);
        // The destructor calls this again, and -1 keeps it from closing a descriptor number that
        // may have been reused by then.
        ends_[1] = -1;
    }

private:
    int ends_[2];
};

}  // namespace

class SaverProcess::Running {
public:
    Running(const std::string& folder, NoteSlot slot) {
        std::string program = VELMORIA_NOTE_SAVER;
        std::string slotText = std::to_string(slot);
        std::string folderText = folder;
        std::vector<char*> argv = {program.data(), folderText.data(), slotText.data(), nullptr};

        Pipe started;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, started.writeEnd(), STDOUT_FILENO);
        const int error = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) Fail("cannot start " + program, error);
        // With a write end still open here, a saver that died early would never bring end of file,
        // and the read below would wait forever.
        started.CloseWriteEnd();

        char signal = 0;
        ssize_t got = 0;
        do {
            got = ::read(started.readEnd(), &signal, 1);
        } while (got < 0 && errno == EINTR);
        if (got != 1) {
            const SaverEnding ending = Kill();
            throw std::runtime_error("the saver ended before saving, with exit code " +
                                     std::to_string(ending.exitCode));
        }
    }

    SaverEnding Kill() {
        // A second call ends here with an empty result; kill with pid 0 would signal this
        // process's whole group.
        if (pid_ <= 0) return {};
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = 0;
        // SIGKILL is 9, so a kill that lands gives killed = true and exit code 137.
        if (WIFSIGNALED(status)) return {.killed = WTERMSIG(status) == SIGKILL, .exitCode = 128 + WTERMSIG(status)};
        return {.killed = false, .exitCode = WEXITSTATUS(status)};
    }

private:
    pid_t pid_ = 0;
};

SaverProcess::SaverProcess(const std::string& folder, NoteSlot slot)
    : running_(std::make_unique<Running>(folder, slot)) {}

SaverProcess::~SaverProcess() { running_->Kill(); }

SaverEnding SaverProcess::Kill() { return running_->Kill(); }

}  // namespace velmoria::test
