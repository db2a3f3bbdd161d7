// Children started with posix_spawn, ended with SIGKILL, which no program can catch or delay.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "ChildSystem.h"
#include "FileDescriptor.h"

extern char** environ;

namespace velmoria {
namespace {

// Takes the error as a number because posix_spawn returns its error, while pipe2 leaves it in
// errno.
[[noreturn]] void Fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// A pipe whose read end stays with this process; the write end becomes one of the child's streams.
struct Pipe {
    Pipe() {
        int ends[2];
        // O_CLOEXEC closes both ends when the child's program starts. The copy that dup2 makes on
        // a standard stream lacks the flag, so that one stays open in the child.
        if (::pipe2(ends, O_CLOEXEC) != 0) Fail("pipe2", errno);
        readEnd = std::make_unique<FileDescriptor>(ends[0]);
        writeEnd = std::make_unique<FileDescriptor>(ends[1]);
    }
    std::unique_ptr<FileDescriptor> readEnd;
    std::unique_ptr<FileDescriptor> writeEnd;
};

// Holds the file actions for one posix_spawn call and destroys them on every way out of
// StartChild, including a throw.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// A reader that owns the read end, so that the descriptor stays open for as long as it reads.
std::unique_ptr<PipeReader> ReaderOf(std::unique_ptr<FileDescriptor> readEnd) {
    return std::make_unique<PipeReader>(
        [owned = std::shared_ptr<FileDescriptor>(std::move(readEnd))](char* buffer, std::size_t size) -> std::size_t {
            for (;;) {
                const ssize_t got = ::read(owned->get(), buffer, size);
                if (got >= 0) return static_cast<std::size_t>(got);
                // An interrupted read is tried again. Any other error returns 0, the same as the
                // end of the stream.
                if (errno != EINTR) return 0;
            }
        });
}

// A signal's ending is 128 plus its number: SIGTERM (15) gives 143. SIGKILL (9) gives 137, and
// counts as killed only when KillNow sent it; a child that exited before the signal arrived keeps
// its own exit status.
ChildEnding EndingOf(int status, bool killedByUs) {
    if (WIFSIGNALED(status)) {
        return {.killed = killedByUs && WTERMSIG(status) == SIGKILL, .exitCode = 128 + WTERMSIG(status)};
    }
    return {.killed = false, .exitCode = WEXITSTATUS(status)};
}

// Returns once the process has ended or `limit` has passed.
void AwaitEnd(pid_t pid, std::chrono::milliseconds limit) {
    const FileDescriptor handle(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (handle.get() >= 0) {
        // The process descriptor becomes readable when the process ends. Polling it does not reap
        // the child, so its status is still there for Reap.
        pollfd ended{handle.get(), POLLIN, 0};
        while (::poll(&ended, 1, static_cast<int>(limit.count())) < 0 && errno == EINTR) {}
        return;
    }
    // A kernel without process descriptors: look now and then.
    const auto end = std::chrono::steady_clock::now() + limit;
    siginfo_t info{};
    while (std::chrono::steady_clock::now() < end) {
        // With WNOHANG, waitid also returns 0 when the child still runs; only a non-zero si_pid
        // tells that it ended, so the field is cleared before each call.
        info.si_pid = 0;
        // WNOWAIT leaves the ended child unreaped, for waitpid to collect in Reap.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The pid is sure to name this child only until Reap succeeds, so neither WaitForEnd nor KillNow
// may be called after one of them has returned an ending. ChildProcess keeps to this through
// ending_.
class PosixChild final : public ChildSystem {
public:
    explicit PosixChild(pid_t pid) : pid_(pid) {}

    std::optional<ChildEnding> WaitForEnd(std::chrono::milliseconds limit) override {
        AwaitEnd(pid_, limit);
        // AwaitEnd does not say whether the child ended or the limit passed. A waitpid that does
        // not block settles it: it returns 0 for a running child, which becomes nothing.
        return Reap(WNOHANG, false);
    }

    ChildEnding KillNow() override {
        ::kill(pid_, SIGKILL);
        // Without WNOHANG this blocks until the child is gone, so a result is there to dereference
        // as long as the child was not reaped before.
        return *Reap(0, true);
    }

    unsigned long Id() const override { return static_cast<unsigned long>(pid_); }

private:
    std::optional<ChildEnding> Reap(int flags, bool killedByUs) {
        int status = 0;
        pid_t reaped = 0;
        do {
            reaped = ::waitpid(pid_, &status, flags);
        } while (reaped < 0 && errno == EINTR);
        if (reaped != pid_) return std::nullopt;
        return EndingOf(status, killedByUs);
    }

    pid_t pid_;
};

}  // namespace

std::unique_ptr<ChildSystem> StartChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                        const ChildOptions& options, CapturedStreams& captured) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `words`, which must not change or go away before
    // posix_spawn returns. The same holds for `entries` and envp below.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnActions actions;
    // The child carries out these actions in the order they are added, before its program starts.
    // A stream set to Inherit gets no action and stays as it is.
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::optional<Pipe> out;
    std::optional<Pipe> err;
    if (options.out == Output::Capture) {
        out.emplace();
        posix_spawn_file_actions_adddup2(actions.get(), out->writeEnd->get(), STDOUT_FILENO);
    }
    if (options.err == Output::Capture) {
        err.emplace();
        posix_spawn_file_actions_adddup2(actions.get(), err->writeEnd->get(), STDERR_FILENO);
    }
    if (options.out == Output::Discard) {
        posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (options.err == Output::Discard) {
        posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (!options.workingFolder.empty()) {
        // The folder changes before the program is started, so a relative program path is looked
        // up from the working folder.
        posix_spawn_file_actions_addchdir_np(actions.get(), options.workingFolder.c_str());
    }
    std::vector<std::string> own;
    for (char** entry = environ; *entry != nullptr; ++entry) own.emplace_back(*entry);
    // Names are compared with case here, so "Path" and "PATH" are two variables.
    std::vector<std::string> entries = WithVariables(own, options.environment, false);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn does not search PATH; a name without a slash is taken as a file in the child's
    // current folder.
    const int error = ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), envp.data());
    if (error != 0) Fail("cannot start " + program.string(), error);

    // Only the child holds the write ends now, so each pipe ends when the child does.
    if (out) {
        // While this process held a write end too, the reader would wait for more even after the
        // child had ended.
        out->writeEnd->Close();
        captured.out = ReaderOf(std::move(out->readEnd));
    }
    if (err) {
        err->writeEnd->Close();
        captured.err = ReaderOf(std::move(err->readEnd));
    }
    return std::make_unique<PosixChild>(pid);
}

}  // namespace velmoria
