// The editor's own application object, CUnitEditorApp, linked into this test program: the message
// box it shows for what reaches its ReportException, read from a second thread while it waits for
// its answer.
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

#include "FileError.h"
#include "ModulePath.h"
#include "WindowDriver.h"
#include "framework/CWinApp.h"

namespace velmoria::test {
namespace {

// What a message box shows.
struct BoxContent {
    std::wstring caption;
    std::wstring text;
    HICON icon = nullptr;
};

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return text;
}

// The visible dialog window of the thread: the box it shows.
HWND BoxOfThread(DWORD thread) {
    HWND found = nullptr;
    const auto visibleDialog = [](HWND window, LPARAM context) -> BOOL {
        wchar_t className[16] = {};
        ::GetClassNameW(window, className, 16);
        if (!::IsWindowVisible(window) || std::wstring(className) != L"#32770") return TRUE;
        *reinterpret_cast<HWND*>(context) = window;
        return FALSE;
    };
    ::EnumThreadWindows(thread, visibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The icon of the box's icon static, whatever the system numbers that static.
HICON IconOf(HWND box) {
    HICON icon = nullptr;
    const auto iconStatic = [](HWND child, LPARAM context) -> BOOL {
        if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return TRUE;
        *reinterpret_cast<HICON*>(context) = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
        return FALSE;
    };
    ::EnumChildWindows(box, iconStatic, reinterpret_cast<LPARAM>(&icon));
    return icon;
}

// Runs `show`, which shows a modal box on this thread, and reads the box from a second thread, which
// then closes it. Nothing when no box came.
std::optional<BoxContent> BoxShownBy(const std::function<void()>& show) {
    const DWORD thread = ::GetCurrentThreadId();
    std::optional<BoxContent> content;
    std::thread reader([&] {
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = BoxOfThread(thread)) != nullptr; })) return;
        constexpr int kMessageTextId = 0xFFFF;  // the static that holds a message box's text
        content = BoxContent{TextOf(box), TextOf(::GetDlgItem(box, kMessageTextId)), IconOf(box)};
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    show();
    reader.join();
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
    EXPECT_EQ(box->caption, std::filesystem::path(ExecutablePath()).stem().wstring());
    EXPECT_EQ(box->icon, ::LoadIconW(nullptr, IDI_HAND));
}

// A unit file's I/O error says which file and what failed, and that the file is as it was; anything
// else is the framework's unexpected error.
INSTANTIATE_TEST_SUITE_P(
    Errors, ReportExceptionTest,
    testing::Values(
        ReportCase{
            "FileErrorWithItsPath",
            std::make_exception_ptr(FileError(FileErrorKind::DiskFull, "C:\\ゲーム\\UNIT1.DAT", ERROR_DISK_FULL)),
            L"Error : C:\\ゲーム\\UNIT1.DAT: ディスクがいっぱいです.\nユニットファイルの内容は変更されていません."},
        ReportCase{"FileErrorOfNoFile", std::make_exception_ptr(FileError(FileErrorKind::HardIO, "", ERROR_CRC)),
                   L"Error : ハードウェアの入出力エラーが発生しました.\nユニットファイルの内容は変更されていません."},
        ReportCase{"OtherError", std::make_exception_ptr(std::runtime_error("disk gone")),
                   L"予期しないエラーが起きました: disk gone"}),
    [](const testing::TestParamInfo<ReportCase>& reportCase) { return std::string(reportCase.param.name); });

}  // namespace
}  // namespace velmoria::test
