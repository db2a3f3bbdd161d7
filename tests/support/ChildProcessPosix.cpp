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

#include "ChildProcess.h"
#include "PipeReader.h"

extern char** environ;

namespace velmoria::test {
namespace {

[[noreturn]] void Fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// Owns one descriptor, with -1 for none. It cannot be copied, since two owners would close the
// same number twice, and the second close could hit a descriptor opened in between.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// A pipe whose read end stays with this process; the write end becomes one of the child's streams.
struct Pipe {
    Pipe() {
        int ends[2];
        // O_CLOEXEC closes both ends in any program started from here. The child keeps only the
        // copy that adddup2 makes on its standard stream, as a duplicate does not carry the flag.
        // Without it, another child could hold a write end open and the reader would never see the
        // end.
        if (::pipe2(ends, O_CLOEXEC) != 0) Fail("pipe2", errno);
        readEnd = std::make_unique<FileDescriptor>(ends[0]);
        writeEnd = std::make_unique<FileDescriptor>(ends[1]);
    }
    std::unique_ptr<FileDescriptor> readEnd;
    std::unique_ptr<FileDescriptor> writeEnd;
};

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

std::unique_ptr<PipeReader> ReaderOf(const FileDescriptor& readEnd) {
    // Only the number is captured, not its owner, so the FileDescriptor must stay open for as long
    // as the reader runs.
    return std::make_unique<PipeReader>([fd = readEnd.get()](char* buffer, std::size_t size) -> std::size_t {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            // A signal may interrupt the read before any data came, so it is tried again; any
            // other error counts as the end of the stream.
            if (errno != EINTR) return 0;
        }
    });
}

// An ending by signal gets the shell's code, 128 plus the signal: SIGKILL (9) gives 137, SIGSEGV
// (11) gives 139. `killed` needs both our own Kill and SIGKILL, so a child that crashed just
// before Kill reached it still shows its crash.
ChildEnding EndingOf(int status, bool killedByUs) {
    if (WIFSIGNALED(status)) {
        return {.killed = killedByUs && WTERMSIG(status) == SIGKILL, .exitCode = 128 + WTERMSIG(status)};
    }
    return {.killed = false, .exitCode = WEXITSTATUS(status)};
}

// Returns once the process has ended or `limit` has passed.
void AwaitEnd(pid_t pid, std::chrono::milliseconds limit) {
    // A process descriptor becomes readable when the process ends. Polling it does not reap the
    // child, so its status is still there for Reap.
    const FileDescriptor handle(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (handle.get() >= 0) {
        pollfd ended{handle.get(), POLLIN, 0};
        while (::poll(&ended, 1, static_cast<int>(limit.count())) < 0 && errno == EINTR) {}
        return;
    }
    // A kernel without process descriptors: look now and then.
    const auto end = std::chrono::steady_clock::now() + limit;
    siginfo_t info{};
    while (std::chrono::steady_clock::now() < end) {
        // With WNOHANG, waitid also returns 0 when nothing has ended, and si_pid then tells the
        // two apart; it is cleared so that an old value cannot be taken for an ending. WNOWAIT
        // leaves the child to be reaped by Reap.
        info.si_pid = 0;
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

class ChildProcess::Running {
public:
    Running(const std::filesystem::path& program, const std::vector<std::string>& arguments,
            const ChildOptions& options) {
        std::vector<std::string> words{program.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers are taken only once `words` is complete, since a growing vector moves its
        // strings. Both must live until posix_spawn returns, and the list must end in a null
        // pointer.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        SpawnActions actions;
        // Reading standard input gives the end of file at once, so the child never waits for
        // someone to type.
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
            // The folder changes in the child alone and before the program is loaded, so a
            // relative program path is looked up from the new folder.
            posix_spawn_file_actions_addchdir_np(actions.get(), options.workingFolder.c_str());
        }
        // posix_spawn returns the error number instead of setting errno. When Fail throws here,
        // the destructor does not run, which matters because pid_ may still be 0, and a kill of 0
        // signals this whole process group.
        const int error = ::posix_spawn(&pid_, program.c_str(), actions.get(), nullptr, argv.data(), environ);
        if (error != 0) Fail("cannot start " + program.string(), error);

        // Only the child holds the write ends now, so each pipe ends when the child does.
        if (out) {
            out->writeEnd->Close();
            outEnd_ = std::move(out->readEnd);
            // The reader is made from the member, which keeps the descriptor open after the local
            // Pipe is gone.
            out_ = ReaderOf(*outEnd_);
        }
        if (err) {
            err->writeEnd->Close();
            errEnd_ = std::move(err->readEnd);
            err_ = ReaderOf(*errEnd_);
        }
    }

    ~Running() {
        if (!ending_ && !detached_) Kill();
    }

    void Detach() { detached_ = true; }

    bool WaitForOutput(std::size_t bytes, std::chrono::milliseconds limit) {
        return out_ && out_->WaitFor(bytes, limit);
    }

    std::optional<ChildEnding> Wait(std::chrono::milliseconds limit) {
        if (!ending_) {
            AwaitEnd(pid_, limit);
            // WNOHANG keeps this from blocking when the limit passed first; ending_ then stays
            // empty. A SIGKILL sent by someone else is reported as 137 with `killed` false.
            Reap(WNOHANG, false);
        }
        return ending_;
    }

    // Until it is reaped, an ended child keeps its pid, so the signal cannot reach an unrelated
    // process. Once ending_ is set the pid may be used again, and no more signals are sent.
    ChildEnding Kill() {
        if (!ending_) {
            ::kill(pid_, SIGKILL);
            // Without WNOHANG this blocks until the child is really gone, so its files and pipe
            // ends are closed when Kill returns.
            Reap(0, true);
        }
        return *ending_;
    }

    std::string CapturedOutput() { return out_ ? out_->Whole() : std::string(); }
    std::string CapturedError() { return err_ ? err_->Whole() : std::string(); }
    unsigned long Id() const { return static_cast<unsigned long>(pid_); }

private:
    void Reap(int flags, bool killedByUs) {
        int status = 0;
        pid_t reaped = 0;
        do {
            reaped = ::waitpid(pid_, &status, flags);
        } while (reaped < 0 && errno == EINTR);
        // waitpid gives 0 while the child still runs under WNOHANG; only its own pid means that
        // `status` was filled in.
        if (reaped == pid_) ending_ = EndingOf(status, killedByUs);
    }

    pid_t pid_ = 0;
    // Set once, by Reap; from then on Wait and Kill answer from it without asking the system.
    std::optional<ChildEnding> ending_;
    bool detached_ = false;
    // Declared after the descriptors they read, the readers go first.
    std::unique_ptr<FileDescriptor> outEnd_;
    std::unique_ptr<FileDescriptor> errEnd_;
    std::unique_ptr<PipeReader> out_;
    std::unique_ptr<PipeReader> err_;
};

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const ChildOptions& options)
    : running_(std::make_unique<Running>(program, arguments, options)) {}
// Defaulted here, below the full definition of Running, which destroying one needs. A ChildProcess
// that was moved from has no Running left, so it may only be destroyed or assigned to.
ChildProcess::~ChildProcess() = default;
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;

bool ChildProcess::WaitForOutput(std::size_t bytes, std::chrono::milliseconds limit) {
    return running_->WaitForOutput(bytes, limit);
}
std::optional<ChildEnding> ChildProcess::Wait(std::chrono::milliseconds limit) { return running_->Wait(limit); }
ChildEnding ChildProcess::Kill() { return running_->Kill(); }
void ChildProcess::Detach() { running_->Detach(); }
std::string ChildProcess::CapturedOutput() { return running_->CapturedOutput(); }
std::string ChildProcess::CapturedError() { return running_->CapturedError(); }
unsigned long ChildProcess::Id() const { return running_->Id(); }

}  // namespace velmoria::test
