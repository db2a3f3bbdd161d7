// The editor's own application object, CUnitEditorApp, and its main dialog, linked into this test
// program: the message box the application shows for what reaches its ReportException, and the
// dialog minimised, each read from a second thread while the first waits in its modal loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "DialogFinder.h"
#include "FileError.h"
#include "ModulePath.h"
#include "WideText.h"
#include "UnitEditorDlg.h"
#include "WindowDriver.h"
#include "resource.h"
#include "framework/CWinApp.h"
#include "support/CaseName.h"
#include "support/Paths.h"
#include "support/TestFolder.h"
#include "support/UserTexts.h"

namespace velmoria::test {
namespace {

// What a message box shows.
struct BoxContent {
    std::wstring caption;
    std::wstring text;
    HICON icon = nullptr;
};

// The icon of the box's icon static, whatever the system numbers that static.
HICON IconOf(HWND box) {
    for (HWND child : ChildWindows(box)) {
        if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
        return reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
    }
    return nullptr;
}

// Runs `show`, which shows a modal dialog or box in this process, while a second thread waits for it
// to show and hands it to `use`, which ends it; `use` is not called when nothing showed.
void WithShownDialog(const std::function<void()>& show, const std::function<void(HWND)>& use) {
    const DialogSearch ours{.processId = ::GetCurrentProcessId(), .owner = std::nullopt};
    const auto waitAndUse = [&] {
        HWND window = nullptr;
        if (WaitFor([&] { return (window = FindShownDialog(ours)) != nullptr; })) use(window);
    };
    std::thread user(waitAndUse);
    show();
    user.join();
}

// What the box `show` shows says, read before it is closed; nothing when no box came.
std::optional<BoxContent> BoxShownBy(const std::function<void()>& show) {
    std::optional<BoxContent> content;
    const auto readAndClose = [&content](HWND box) {
        content = BoxContent{WindowText(box), WindowText(::GetDlgItem(box, kMessageBoxTextId)), IconOf(box)};
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    WithShownDialog(show, readAndClose);
    return content;
}

struct ReportCase {
    const char* name;
    std::exception_ptr error;
    std::wstring text;
};

void PrintTo(const ReportCase& reportCase, std::ostream* out) { *out << reportCase.name; }

class ReportExceptionTest : public testing::TestWithParam<ReportCase> {};

// Titled with the program's name and marked with the stop icon, whatever the error.
TEST_P(ReportExceptionTest, ShowsItsTextWithTheProgramsNameAndTheStopIcon) {
    const std::optional<BoxContent> box = BoxShownBy([] { AfxGetApp()->ReportException(GetParam().error); });
    ASSERT_TRUE(box.has_value()) << "no box appeared";
    EXPECT_EQ(box->text, GetParam().text);
    EXPECT_EQ(box->caption, ExecutableStem());
    EXPECT_EQ(box->icon, ::LoadIconW(nullptr, IDI_HAND));
}

// A unit file's I/O error says which file and what failed, and that the file is as it was; anything
// else is the framework's unexpected error.
INSTANTIATE_TEST_SUITE_P(
    Errors, ReportExceptionTest,
    testing::Values(ReportCase{"FileErrorWithItsPath",
                               std::make_exception_ptr(FileError(FileErrorKind::DiskFull, "C:\\ゲーム\\UNIT1.DAT",
                                                                 ERROR_DISK_FULL)),
                               Widen(FileErrorBoxText(DiskFullReason("C:\\ゲーム\\UNIT1.DAT")))},
                    ReportCase{"FileErrorOfNoFile",
                               std::make_exception_ptr(FileError(FileErrorKind::HardIO, "", ERROR_CRC)),
                               Widen(FileErrorBoxText(HardIOReason("")))},
                    ReportCase{"OtherError", std::make_exception_ptr(std::runtime_error("disk gone")),
                               Widen(UnexpectedErrorText("disk gone"))}),
    CaseName<ReportCase>);

// The window procedure a window had before KeepMinimisedInView, kept with the window.
constexpr wchar_t kPreviousProc[] = L"velmoria.test.previousProc";

// Windows since 95 and Wine give a minimised window no client area, so that what it paints there is
// never seen; Windows 3 gave it the whole window, which this does again. And Wine, with no window
// manager to keep a window minimised, restores it at once; this refuses.
LRESULT CALLBACK MinimisedInView(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto previous = reinterpret_cast<WNDPROC>(::GetPropW(window, kPreviousProc));
    if (message == WM_NCCALCSIZE && ::IsIconic(window)) return 0;
    if (message == WM_QUERYOPEN) return FALSE;
    return ::CallWindowProcW(previous, window, message, wParam, lParam);
}

void KeepMinimisedInView(HWND window) {
    ::SetPropW(window, kPreviousProc, reinterpret_cast<HANDLE>(::GetWindowLongPtrW(window, GWLP_WNDPROC)));
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MinimisedInView));
}

// The main dialog in this process, where an icon's handle means something (Wine passes no icon
// from one process to another): minimised from outside, it draws the application icon in the
// middle of its client area, and the drag-icon query gets the same icon.
TEST(EditorDialog, MinimisedItDrawsTheApplicationIconAndADragGetsIt) {
    const HICON appIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP));
    ASSERT_NE(appIcon, nullptr);
    HICON dragged = nullptr;
    IconPixels pixels;
    const auto minimiseAndClose = [&](HWND window) {
        dragged = reinterpret_cast<HICON>(::SendMessageW(window, WM_QUERYDRAGICON, 0, 0));
        KeepMinimisedInView(window);
        ::ShowWindow(window, SW_MINIMIZE);
        const auto iconShown = [&] {
            pixels = IconInClientArea(window, appIcon);
            return pixels.opaque > 0 && pixels.shown == pixels.opaque;
        };
        WaitFor(iconShown);
        ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    // Nothing is loaded: no note is clicked.
    const auto noMessage = [](const NoteMessage& message) { ADD_FAILURE() << message.text; };
    const std::string folder = Utf8FromPath(std::filesystem::temp_directory_path());
    Notes notes = Notes::Open(NativeEnvironment(), folder).value();
    CUnitEditorDlg dialog(notes, folder, noMessage);
    const auto showDialog = [&dialog] { dialog.DoModal(); };
    WithShownDialog(showDialog, minimiseAndClose);
    EXPECT_EQ(dragged, appIcon);
    EXPECT_GT(pixels.opaque, 0);
    EXPECT_EQ(pixels.shown, pixels.opaque);
}

// Start-up makes the program's own folder current, once, for the whole run, wherever the program was
// started from; the core never changes it.
TEST(EditorApp, MakesTheProgramsFolderCurrent) {
    TestFolder elsewhere;
    std::filesystem::current_path(elsewhere.At("."));
    const auto close = [](HWND window) { ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); };
    const auto start = [] { EXPECT_FALSE(AfxGetApp()->InitInstance()); };
    WithShownDialog(start, close);
    EXPECT_TRUE(
        std::filesystem::equivalent(std::filesystem::current_path(), std::filesystem::path(ExecutableFolder())));
}

}  // namespace
}  // namespace velmoria::test
