// How the editor follows its note under Wine: how soon its boxes show a write of another program,
// and what its process costs while nothing changes, against a bare dialog's. Usage:
//   follow_driver WRITES EDITOR FLOOR
// Both programs stand in a game folder with unit files. The editor is started, note 1 is clicked,
// and UNIT1.DAT is written WRITES times as the game writes it (cut, then written, with the C
// runtime), its swordsmen's 対地 flag changed each time; each write is timed until the box shows it.
// Then the editor, with the note shown, and the floor each stand for kIdle while nothing changes,
// and their processes' CPU times are compared. Prints "figure NAME VALUE" lines for tools/bench.sh.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "CorpsTable.h"
#include "DialogFinder.h"
#include "NoteSlot.h"
#include "resource.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using velmoria::ChildProcess;
using velmoria::UnitImage;

constexpr velmoria::NoteSlot kNote = 1;
constexpr auto kIdle = std::chrono::seconds(10);
constexpr auto kLimit = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(1);

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::optional<UnitImage> ReadImage(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    UnitImage image{};
    if (bytes.size() != image.size()) return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return image;
}

// As the game writes: the C runtime's open, which cuts the file and shares it for reading and writing.
bool WriteAsTheGame(const fs::path& path, const UnitImage& image) {
    std::FILE* file = ::_wfopen(path.c_str(), L"wb");
    if (!file) return false;
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    return std::fclose(file) == 0 && written;
}

bool WaitUntil(const auto& ready) {
    const Clock::time_point end = Clock::now() + kLimit;
    while (!ready()) {
        if (Clock::now() > end) return false;
        ::Sleep(static_cast<DWORD>(kPoll.count()));
    }
    return true;
}

bool GroundChecked(HWND main) {
    return ::SendMessageW(::GetDlgItem(main, IDC_SWORDSMEN_GROUND), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A click in the middle of the note's row, as the list takes it from the mouse. The rows stand under
// the header, as many as the page holds in the rest of the list: that gives the rows' height within
// a fraction of a row.
void ClickNote(HWND main) {
    const HWND list = ::GetDlgItem(main, IDC_NOTE_LIST);
    RECT header{};
    ::GetWindowRect(::FindWindowExW(list, nullptr, L"SysHeader32", nullptr), &header);
    POINT top{header.left + 10, header.bottom};
    ::ScreenToClient(list, &top);
    RECT client{};
    ::GetClientRect(list, &client);
    const int perPage = std::max(1, static_cast<int>(::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)));
    const int rowHeight = (client.bottom - top.y) / perPage;
    const LPARAM at = MAKELPARAM(top.x, top.y + rowHeight * kNote + rowHeight / 2);
    ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(list, WM_LBUTTONUP, 0, at);
}

double CpuMilliseconds(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
    const auto ticks = [](FILETIME time) {
        return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 10000.0;
}

// The CPU time `process` takes while it stands for kIdle.
double IdleCpu(const ChildProcess& process) {
    const double before = CpuMilliseconds(process.Handle());
    ::Sleep(static_cast<DWORD>(std::chrono::milliseconds(kIdle).count()));
    return CpuMilliseconds(process.Handle()) - before;
}

std::optional<ChildProcess> Start(const fs::path& program, HWND& window) {
    std::optional<ChildProcess> process;
    process.emplace(program, std::vector<std::string>{},
                    velmoria::ChildOptions{.workingFolder = program.parent_path()});
    window = velmoria::WaitForShownDialog(*process, std::nullopt, kLimit, kPoll);
    if (!window) return std::nullopt;
    return process;
}

int Fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int writes = argc == 4 ? std::wcstol(argv[1], nullptr, 10) : 0;
    if (writes < 1) return Fail("usage: follow_driver WRITES EDITOR FLOOR");
    const fs::path editorExe(argv[2]);
    const fs::path note = editorExe.parent_path() / velmoria::NoteFileName(kNote);
    std::optional<UnitImage> image = ReadImage(note);
    if (!image) return Fail("no unit file beside the editor");
    velmoria::ApplyCorpsFlags(*image, velmoria::Corps::Swordsmen, {true, false});
    if (!WriteAsTheGame(note, *image)) return Fail("cannot write the note");

    HWND main = nullptr;
    std::optional<ChildProcess> editor = Start(editorExe, main);
    if (!editor) return Fail("the editor showed no window");
    ClickNote(main);
    if (!WaitUntil([&] { return GroundChecked(main); })) return Fail("the click loaded no note");

    std::vector<double> times;
    for (int write = 0; write < writes; ++write) {
        const bool ground = write % 2 != 0;
        velmoria::ApplyCorpsFlags(*image, velmoria::Corps::Swordsmen, {ground, false});
        const Clock::time_point start = Clock::now();
        if (!WriteAsTheGame(note, *image)) return Fail("the game's open was refused");
        if (!WaitUntil([&] { return GroundChecked(main) == ground; })) return Fail("the boxes did not follow");
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::fprintf(stderr, "write %2d followed in %6.1f ms\n", write + 1, times.back());
    }
    const double editorIdle = IdleCpu(*editor);
    editor->Kill();

    HWND floorWindow = nullptr;
    std::optional<ChildProcess> floor = Start(fs::path(argv[3]), floorWindow);
    if (!floor) return Fail("the floor showed no window");
    const double floorIdle = IdleCpu(*floor);
    floor->Kill();

    std::printf("idle CPU over %lld s: editor %.1f ms, floor %.1f ms\n", static_cast<long long>(kIdle.count()),
                editorIdle, floorIdle);
    std::printf("figure follow_median_ms %.1f\nfigure idle_cpu_excess_ms %.1f\n", Median(times),
                editorIdle - floorIdle);
    return 0;
}
