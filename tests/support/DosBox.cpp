#include "DosBox.h"

#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

#include "PollUntil.h"

namespace velmoria::test {
namespace {

namespace fs = std::filesystem;

// tools/setup.sh --tests installs Debian's dosbox there.
constexpr const char* kDosBoxProgram = "/usr/bin/dosbox";

// A DOS program that waits two ticks of the PC's timer (about 110 ms) and returns: mov cx, 2;
// hlt; loop back to the hlt; ret. Halted, DOSBox sleeps; a wait of the shell's alone would keep it
// busy, taking a whole processor from the programs under test.
const std::vector<std::uint8_t> kPauseProgram = {0xB9, 0x02, 0x00, 0xF4, 0xE2, 0xFD, 0xC3};
constexpr const char* kPauseName = "PAUSE2.COM";

// What the destructor gives where it cannot end DOSBox itself.
constexpr const char* kStopSignal = "STOP";

// How often the test looks for a report; DOSBox's own waits take longer than this.
constexpr std::chrono::milliseconds kPoll{10};

// SDL's dummy drivers: no window, no sound device, no display needed.
const std::vector<std::pair<std::string, std::string>> kHeadless = {{"SDL_VIDEODRIVER", "dummy"},
                                                                    {"SDL_AUDIODRIVER", "dummy"}};

#ifdef _WIN32
// A Windows test program's file as DOSBox, a Unix program, names it: Wine's own call says.
std::string UnixPath(const fs::path& path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(found));
    if (!toUnix) throw std::runtime_error("DOSBox runs beside a Windows program only under Wine");
    char* const unix = toUnix(path.c_str());
    if (!unix) throw std::runtime_error("Wine has no Unix path for " + Utf8FromPath(path));
    std::string text(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return text;
}
#else
std::string UnixPath(const fs::path& path) { return path.string(); }
#endif

// The settings of a DOSBox that shows nothing, sounds nothing and runs `commands` on the two
// drives, then ends.
std::string Configuration(const TestFolder& game, const TestFolder& own, const DosBox::Commands& commands) {
    std::string text =
        "[sdl]\noutput=surface\n"
        "[cpu]\ncycles=max\n"
        "[mixer]\nnosound=true\n"
        "[midi]\nmpu401=none\nmididevice=none\n"
        "[sblaster]\nsbtype=none\n"
        "[gus]\ngus=false\n"
        "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
        "[autoexec]\n";
    text += "MOUNT C \"" + UnixPath(PathFromUtf8(game.path())) + "\"\n";
    text += "MOUNT D \"" + UnixPath(PathFromUtf8(own.path())) + "\"\nD:\n";
    for (const std::string& command : commands) text += command + "\n";
    return text + "EXIT\n";
}

ChildProcess Start(const TestFolder& game, const TestFolder& own, const DosBox::Commands& commands,
                   const DosBox::Files& files) {
    const fs::path program = BuildPath(kDosBoxProgram);
    if (!fs::exists(program)) {
        throw std::runtime_error(std::string(kDosBoxProgram) + " is missing: tools/setup.sh --tests installs dosbox");
    }
    own.Write(kPauseName, kPauseProgram);
    for (const auto& [name, bytes] : files) own.Write(name, bytes);
    const std::string configuration = Configuration(game, own, commands);
    own.Write("DOSBOX.CNF", std::vector<std::uint8_t>(configuration.begin(), configuration.end()));
    const std::string conf = UnixPath(own.At("DOSBOX.CNF"));
    const ChildOptions options{
        .workingFolder = {}, .out = Output::Discard, .err = Output::Discard, .environment = kHeadless};
#ifdef _WIN32
    // Wine starts it with no handle to wait on or end it by, so a time limit ends it should the test
    // fail before its commands end.
    ChildProcess started(BuildPath("/usr/bin/timeout"), {"-s", "KILL", "300", kDosBoxProgram, "-conf", conf}, options);
    started.Detach();
    return started;
#else
    return ChildProcess(program, {"-conf", conf}, options);
#endif
}

}  // namespace

DosBox::DosBox(const TestFolder& game, const Commands& commands, const Files& files)
    : dosbox_(Start(game, own_, commands, files)) {}

DosBox::~DosBox() {
    // Natively the child process ends it; under Wine, DOSBox ends at its next wait.
    Signal(kStopSignal);
}

DosBox::Commands DosBox::AwaitSignal(std::string_view signal) {
    const std::string name(signal);
    return {":" + name, std::string(kPauseName), "RESCAN", std::string("IF EXIST ") + kStopSignal + " EXIT",
            "IF NOT EXIST " + name + " GOTO " + name};
}

std::string DosBox::Report(std::string_view report) {
    return "ECHO " + std::string(report) + ">" + std::string(report);
}

DosBox::Commands DosBox::RescanGameFolder() { return {"C:", "RESCAN", "D:"}; }

void DosBox::Signal(std::string_view signal) const { own_.Write(signal, std::vector<std::uint8_t>{}); }

bool DosBox::AwaitReport(std::string_view report, std::chrono::milliseconds limit) const {
    return PollUntil([&] { return own_.Exists(report); }, limit, kPoll);
}

std::optional<std::vector<std::uint8_t>> DosBox::Read(std::string_view name) const {
    if (!own_.Exists(name)) return std::nullopt;
    return own_.Read(name);
}

}  // namespace velmoria::test
