// Children started with CreateProcessW, ended with TerminateProcess, which runs none of their code.
#include <cwchar>
#include <stdexcept>

#include "ChildSystem.h"
#include "WideText.h"
#include "Win32Handle.h"

namespace velmoria {
namespace {

// Wine now and then fails to make a process with an internal error when many are started in a row
// (the kill test starts over a hundred); the same call a moment later succeeds.
constexpr int kStartTries = 3;

bool StartProcess(const std::filesystem::path& program, std::wstring& commandLine, BOOL inheritHandles,
                  std::wstring& environment, const wchar_t* folder, STARTUPINFOW& startup,
                  PROCESS_INFORMATION& started) {
    void* const block = environment.empty() ? nullptr : environment.data();
    for (int attempt = 1;; ++attempt) {
        if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, inheritHandles,
                             CREATE_UNICODE_ENVIRONMENT, block, folder, &startup, &started)) {
            return true;
        }
        if (::GetLastError() != ERROR_INTERNAL_ERROR || attempt == kStartTries) return false;
        ::Sleep(100);
    }
}

// Marks an ending by TerminateProcess; the programs under test exit with small codes.
constexpr UINT kKilledCode = 0xDEAD;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(::GetLastError()));
}

// One argument, quoted so that the C runtime's parser gives it back as it was: backslashes are
// literal except before a quote, where each one is doubled and the quote escaped.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += character;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring CommandLine(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::wstring line = Quoted(program.wstring());
    for (const std::string& argument : arguments) line += L" " + Quoted(Widen(argument));
    return line;
}

// This process's environment with `set` put in, as the block CreateProcessW takes; empty when nothing
// is set, for the child to take this process's own.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& set) {
    if (set.empty()) return {};
    std::vector<std::string> own;
    wchar_t* const strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) own.push_back(Narrow(entry));
    ::FreeEnvironmentStringsW(strings);
    std::wstring block;
    for (const std::string& entry : WithVariables(own, set, true)) block.append(Widen(entry)).push_back(L'\0');
    block.push_back(L'\0');
    return block;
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
        if (!::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0)) Fail("SetHandleInformation");
    }
    Win32Handle readEnd;
    Win32Handle writeEnd;
};

// A reader that owns the read end, so that the handle stays open for as long as it reads.
std::unique_ptr<PipeReader> ReaderOf(Win32Handle readEnd) {
    return std::make_unique<PipeReader>(
        [owned = std::make_shared<Win32Handle>(std::move(readEnd))](char* buffer, std::size_t size) -> std::size_t {
            DWORD got = 0;
            if (!::ReadFile(owned->get(), buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
            return got;
        });
}

class Win32Child final : public ChildSystem {
public:
    Win32Child(HANDLE process, DWORD id) : process_(process), id_(id) {}

    std::optional<ChildEnding> WaitForEnd(std::chrono::milliseconds limit) override {
        if (::WaitForSingleObject(process_.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        return ChildEnding{.killed = false, .exitCode = ExitCode()};
    }

    ChildEnding KillNow() override {
        ::TerminateProcess(process_.get(), kKilledCode);
        ::WaitForSingleObject(process_.get(), INFINITE);
        const int code = ExitCode();
        return {.killed = code == static_cast<int>(kKilledCode), .exitCode = code};
    }

    unsigned long Id() const override { return id_; }
    HANDLE Handle() const override { return process_.get(); }

private:
    int ExitCode() const {
        DWORD code = 0;
        ::GetExitCodeProcess(process_.get(), &code);
        return static_cast<int>(code);
    }

    Win32Handle process_;
    DWORD id_;
};

}  // namespace

std::unique_ptr<ChildSystem> StartChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                        const ChildOptions& options, CapturedStreams& captured) {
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
        nul.Reset(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!nul) Fail("cannot open NUL");
        if (options.out == Output::Capture) out.emplace();
        if (options.err == Output::Capture) err.emplace();
        const auto target = [&](Output output, const std::optional<Pipe>& pipe, DWORD own) {
            if (pipe) return pipe->writeEnd.get();
            return output == Output::Discard ? nul.get() : ::GetStdHandle(own);
        };
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nul.get();
        startup.hStdOutput = target(options.out, out, STD_OUTPUT_HANDLE);
        startup.hStdError = target(options.err, err, STD_ERROR_HANDLE);
    }
    const wchar_t* folder = options.workingFolder.empty() ? nullptr : options.workingFolder.c_str();
    PROCESS_INFORMATION started{};
    std::wstring environment = EnvironmentBlock(options.environment);
    if (!StartProcess(program, commandLine, redirecting, environment, folder, startup, started)) {
        Fail("cannot start " + Narrow(program.native()));
    }
    ::CloseHandle(started.hThread);
    auto child = std::make_unique<Win32Child>(started.hProcess, started.dwProcessId);

    // Only the child holds the write ends now, so each pipe ends when the child does.
    if (out) {
        out->writeEnd.Reset();
        captured.out = ReaderOf(std::move(out->readEnd));
    }
    if (err) {
        err->writeEnd.Reset();
        captured.err = ReaderOf(std::move(err->readEnd));
    }
    return child;
}

}  // namespace velmoria
