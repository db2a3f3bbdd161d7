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
#include "support/DialogFinder.h"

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

// Runs `show`, which shows a modal box in this process, and reads the box from a second thread,
// which then closes it. Nothing when no box came.
std::optional<BoxContent> BoxShownBy(const std::function<void()>& show) {
    const DialogSearch ours{.processId = ::GetCurrentProcessId(), .owner = std::nullopt};
    std::optional<BoxContent> content;
    std::thread reader([&] {
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = FindShownDialog(ours)) != nullptr; })) return;
        content = BoxContent{WindowText(box), WindowText(::GetDlgItem(box, kMessageBoxTextId)), IconOf(box)};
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
