// Children started with CreateProcessW, ended with TerminateProcess, which runs none of their code.
#include <stdexcept>

#include "ChildProcess.h"
#include "PipeReader.h"
#include "Win32Handle.h"

namespace velmoria::test {
namespace {

// Wine now and then fails to make a process with an internal error when many are started in a row
// (the kill test starts over a hundred); the same call a moment later succeeds.
constexpr int kStartTries = 3;

// The command line is not const because CreateProcessW may write into its buffer. Only the
// internal error is tried again, so at most three calls with two pauses of 100 ms between them;
// any other error, such as a missing program, returns at once.
bool StartProcess(const std::filesystem::path& program, std::wstring& commandLine, BOOL inheritHandles,
                  const wchar_t* folder, STARTUPINFOW& startup, PROCESS_INFORMATION& started) {
    for (int attempt = 1;; ++attempt) {
        if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, inheritHandles, 0, nullptr, folder,
                             &startup, &started)) {
            return true;
        }
        if (::GetLastError() != ERROR_INTERNAL_ERROR || attempt == kStartTries) return false;
        ::Sleep(100);
    }
}

// Marks an ending by TerminateProcess; the programs under test exit with small codes.
constexpr UINT kKilledCode = 0xDEAD;

// Reads the calling thread's last error, so it must follow the failed call before another system
// call replaces the code.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(::GetLastError()));
}

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The first conversion only measures, the second fills the string. The length is passed
// explicitly, so no closing null is counted. Empty text returns early because MultiByteToWideChar
// treats a length of 0 as an error.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// One argument, quoted so that the C runtime's parser gives it back as it was: backslashes are
// literal except before a quote, where each one is doubled and the quote escaped.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            // A run of backslashes is only counted here, since how many to write depends on the
            // character that follows it.
            continue;
        }
        // One backslash before a quote becomes 1 * 2 + 1 = 3, which the parser reads as a literal
        // backslash and a literal quote. Before any other character the run is written unchanged.
        quoted.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += character;
    }
    // A run at the end stands before the closing quote, so it is doubled: a folder ending in one
    // backslash gets two. Otherwise the closing quote would be read as part of the argument and
    // swallow the next one.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// The program's path is also the first word, because a C program takes its first argument from
// there and not from the path given to CreateProcessW.
std::wstring CommandLine(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::wstring line = Quoted(program.wstring());
    for (const std::string& argument : arguments) line += L" " + Quoted(Wide(argument));
    return line;
}

SECURITY_ATTRIBUTES Inheritable() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

// A pipe whose read end stays with this process; the write end is inherited as one of the child's streams.
struct Pipe {
    Pipe() {
        SECURITY_ATTRIBUTES inheritable = Inheritable();
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        if (!::CreatePipe(&read, &write, &inheritable, 0)) Fail("CreatePipe");
        readEnd.Reset(read);
        writeEnd.Reset(write);
        // CreatePipe made both ends inheritable. The read end is taken back, or the child would
        // hold a reader of its own output and its writes would not fail once this process had
        // closed its end.
        if (!::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0)) Fail("SetHandleInformation");
    }
    Win32Handle readEnd;
    Win32Handle writeEnd;
};

std::unique_ptr<PipeReader> ReaderOf(const Win32Handle& readEnd) {
    // The raw handle is captured, not its owner, so the Win32Handle must outlive the reader.
    return std::make_unique<PipeReader>([handle = readEnd.get()](char* buffer, std::size_t size) -> std::size_t {
        DWORD got = 0;
        // Once the last write end is closed and the pipe is empty, ReadFile fails with a broken
        // pipe. That is the normal end of the stream and is reported as 0 bytes, as is any other
        // failure.
        if (!::ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
        return got;
    });
}

}  // namespace

class ChildProcess::Running {
public:
    Running(const std::filesystem::path& program, const std::vector<std::string>& arguments,
            const ChildOptions& options) {
        std::wstring commandLine = CommandLine(program, arguments);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // Standard handles are handed over only when one is redirected; a window program needs none.
        const bool redirecting = options.out != Output::Inherit || options.err != Output::Inherit;
        Win32Handle nul;
        std::optional<Pipe> out;
        std::optional<Pipe> err;
        if (redirecting) {
            SECURITY_ATTRIBUTES inheritable = Inheritable();
            // Opened for reading and writing because one handle serves as the child's input and as
            // the target of each discarded stream. It must be inheritable to be of use in the
            // child.
            nul.Reset(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!nul) Fail("cannot open NUL");
            if (options.out == Output::Capture) out.emplace();
            if (options.err == Output::Capture) err.emplace();
            // STARTF_USESTDHANDLES replaces all three streams together, so a stream that is not
            // redirected must be given this process's own handle: with only the output captured,
            // the error stream still gets STD_ERROR_HANDLE.
            const auto target = [&](Output output, const std::optional<Pipe>& pipe, DWORD own) {
                if (pipe) return pipe->writeEnd.get();
                return output == Output::Discard ? nul.get() : ::GetStdHandle(own);
            };
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = nul.get();
            startup.hStdOutput = target(options.out, out, STD_OUTPUT_HANDLE);
            startup.hStdError = target(options.err, err, STD_ERROR_HANDLE);
        }
        // A null folder starts the child in this process's current folder.
        const wchar_t* folder = options.workingFolder.empty() ? nullptr : options.workingFolder.c_str();
        PROCESS_INFORMATION started{};
        // Handles are inherited only when redirecting, as the child could not use the standard
        // handles above otherwise.
        if (!StartProcess(program, commandLine, redirecting, folder, startup, started)) {
            Fail("cannot start " + Utf8(program));
        }
        // The open process handle keeps the exit code readable after the child ends and keeps its
        // id from being given to another process. The thread handle has no use here and is closed
        // at once.
        process_.Reset(started.hProcess);
        ::CloseHandle(started.hThread);
        id_ = started.dwProcessId;

        // Only the child holds the write ends now, so each pipe ends when the child does.
        if (out) {
            // While this process kept its own write end open, the reader would wait for more
            // output even after the child had ended.
            out->writeEnd.Reset();
            outEnd_ = std::move(out->readEnd);
            out_ = ReaderOf(outEnd_);
        }
        if (err) {
            err->writeEnd.Reset();
            errEnd_ = std::move(err->readEnd);
            err_ = ReaderOf(errEnd_);
        }
    }

    ~Running() {
        // An ending already seen by Wait or Kill needs no second kill, and a detached child is
        // left running while only our handles to it go.
        if (!ending_ && !detached_) Kill();
    }

    void Detach() { detached_ = true; }

    bool WaitForOutput(std::size_t bytes, std::chrono::milliseconds limit) {
        return out_ && out_->WaitFor(bytes, limit);
    }

    std::optional<ChildEnding> Wait(std::chrono::milliseconds limit) {
        // A process handle stays signalled once the process has ended, so a late call returns at
        // once. When the limit passes first, ending_ stays empty and Wait may be called again.
        if (!ending_ && ::WaitForSingleObject(process_.get(), static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0) {
            ending_ = {.killed = false, .exitCode = ExitCode()};
        }
        return ending_;
    }

    ChildEnding Kill() {
        if (!ending_) {
            ::TerminateProcess(process_.get(), kKilledCode);
            ::WaitForSingleObject(process_.get(), INFINITE);
            // TerminateProcess only asks for the end, so the code is read after the wait; earlier
            // it could still be the one for a running process. A child that exited by itself
            // before the call keeps its own code, say 0, and is then not reported as killed.
            const int code = ExitCode();
            ending_ = {.killed = code == static_cast<int>(kKilledCode), .exitCode = code};
        }
        return *ending_;
    }

    std::string CapturedOutput() { return out_ ? out_->Whole() : std::string(); }
    std::string CapturedError() { return err_ ? err_->Whole() : std::string(); }
    unsigned long Id() const { return id_; }
    HANDLE Handle() const { return process_.get(); }

private:
    int ExitCode() const {
        DWORD code = 0;
        ::GetExitCodeProcess(process_.get(), &code);
        // Codes above the range of int turn negative: an access violation, 0xC0000005, is reported
        // as -1073741819.
        return static_cast<int>(code);
    }

    Win32Handle process_;
    DWORD id_ = 0;
    // Set once, by Wait or Kill, and never changed afterwards, so both give the same answer from
    // then on.
    std::optional<ChildEnding> ending_;
    bool detached_ = false;
    // Declared after the handles they read, the readers go first.
    Win32Handle outEnd_;
    Win32Handle errEnd_;
    std::unique_ptr<PipeReader> out_;
    std::unique_ptr<PipeReader> err_;
};

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const ChildOptions& options)
    : running_(std::make_unique<Running>(program, arguments, options)) {}
// Defaulted here because destroying a Running needs its full definition. Assigning over a
// ChildProcess destroys the Running it had, which kills that child unless it was detached or had
// been seen to end.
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
// The handle still belongs to Running: the caller must not close it or use it after this object is
// gone.
HANDLE ChildProcess::Handle() const { return running_->Handle(); }

}  // namespace velmoria::test
