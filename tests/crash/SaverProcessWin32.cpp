// The saver as a Windows process, ended with TerminateProcess, which runs none of its code.
#include <windows.h>

#include <stdexcept>

#include "SaverProcess.h"
#include "support/TestFolder.h"
#include "WideText.h"

namespace velmoria::test {
namespace {

// Marks an ending by TerminateProcess; the saver's own exit codes are small.
constexpr UINT kKilledCode = 0xDEAD;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(GetLastError()));
}

// A folder name cannot hold a quote, so quoting each argument is enough; a trailing backslash would
// escape the closing quote and is doubled.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"" + argument;
    if (quoted.ends_with(L"\\")) quoted += L"\\";
    return quoted + L"\"";
}

// Owns one handle and closes it at most once; copying is deleted because two owners would close
// the same handle twice.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    HANDLE* out() { return &handle_; }
    void Close() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_;
};

}  // namespace

class SaverProcess::Running {
public:
    Running(const std::string& folder, NoteSlot slot) {
        const std::wstring program = BuildPath(VELMORIA_NOTE_SAVER).wstring();
        // The program's path comes first because the child takes the first word of its command
        // line as its own name, with the folder and slot after it.
        std::wstring commandLine = Quoted(program) + L" " + Quoted(Widen(folder)) + L" " + std::to_wstring(slot);

        Handle readEnd;
        Handle writeEnd;
        SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = nullptr,
                                        .bInheritHandle = TRUE};
        if (!CreatePipe(readEnd.out(), writeEnd.out(), &inheritable, 0)) Fail("CreatePipe");
        // CreatePipe made both ends inheritable, but the child needs only the write end, so the
        // read end is held back from it.
        if (!SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0)) Fail("SetHandleInformation");

        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = writeEnd.get();
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION info{};
        // CreateProcessW may write into the command line, so it gets a mutable buffer. Inheritance
        // has to be on (TRUE) for the child to receive the handles named in the startup data.
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                            &startup, &info)) {
            Fail("cannot start " + Narrow(program));
        }
        process_ = info.hProcess;
        CloseHandle(info.hThread);
        // Once the child holds the only write end, its exit breaks the pipe and ReadFile fails
        // instead of waiting forever.
        writeEnd.Close();

        char signal = 0;
        DWORD got = 0;
        if (!ReadFile(readEnd.get(), &signal, 1, &got, nullptr) || got != 1) {
            // A destructor does not run for an object whose constructor throws, so this Kill is
            // also what closes the process handle.
            const SaverEnding ending = Kill();
            throw std::runtime_error("the saver ended before saving, with exit code " +
                                     std::to_string(ending.exitCode));
        }
    }

    ~Running() {
        if (process_ != nullptr) CloseHandle(process_);
    }

    SaverEnding Kill() {
        if (process_ == nullptr) return {};
        TerminateProcess(process_, kKilledCode);
        // Termination is only requested by the call above. The wait makes sure that the process is
        // gone and that the code read next is its final one.
        WaitForSingleObject(process_, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        CloseHandle(process_);
        process_ = nullptr;
        // A saver that had already exited with 3 keeps that code, giving killed = false and 3; a
        // kill that lands gives killed = true and 57005, which is 0xDEAD.
        return {.killed = code == kKilledCode, .exitCode = static_cast<long>(code)};
    }

private:
    HANDLE process_ = nullptr;
};

SaverProcess::SaverProcess(const std::string& folder, NoteSlot slot)
    : running_(std::make_unique<Running>(folder, slot)) {}

SaverProcess::~SaverProcess() { running_->Kill(); }

SaverEnding SaverProcess::Kill() { return running_->Kill(); }

}  // namespace velmoria::test
