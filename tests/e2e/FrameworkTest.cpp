// The framework layer on its own, in real dialogs: whatever a handler throws goes to the
// application's ReportException and the dialog runs on; a dialog that cannot be made throws from
// DoModal, and start-up then reports it and ends with a non-zero status.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FrameworkTestResources.h"
#include "framework/CDialog.h"
#include "framework/CWinApp.h"

namespace velmoria::test {
namespace {

// Keeps what reaches ReportException instead of showing it.
class RecordingApp : public CWinApp {
public:
    explicit RecordingApp(std::function<void()> run = {}, int exitStatus = 0)
        : run_(std::move(run)), exitStatus_(exitStatus) {}

    BOOL InitInstance() override {
        if (run_) run_();
        return FALSE;
    }
    int ExitInstance() override { return exitStatus_; }
    void ReportException(std::exception_ptr error) const override { reports.push_back(error); }

    mutable std::vector<std::exception_ptr> reports;

private:
    std::function<void()> run_;
    int exitStatus_;
};

constexpr UINT kThrowCommand = 40000;

// Once up, it throws from a command handler, then ends through IDCANCEL: both arrive by its modal
// message loop, as a user's click would.
class ThrowingDialog : public CDialog {
public:
    explicit ThrowingDialog(std::function<void()> thrower)
        : CDialog(IDD_FRAMEWORK_TEST), thrower_(std::move(thrower)) {}

protected:
    BOOL OnInitDialog() override {
        ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(kThrowCommand, BN_CLICKED), 0);
        ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return CDialog::OnInitDialog();
    }
    bool OnCommand(UINT id, UINT code) override {
        if (id == kThrowCommand) thrower_();
        return CDialog::OnCommand(id, code);
    }

private:
    std::function<void()> thrower_;
};

struct NotAStdException {
    int code;
};

// What was reported, as the test can tell it: the text of a std::exception, or the code of the
// other kind.
std::string Describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return std::string("std::exception: ") + exception.what();
    } catch (const NotAStdException& other) {
        return "other: " + std::to_string(other.code);
    } catch (...) {
        return "unknown";
    }
}

struct ThrowCase {
    const char* name;
    std::function<void()> thrower;
    std::string reported;
};

// The case's name alone in the test's name, not its bytes.
void PrintTo(const ThrowCase& throwCase, std::ostream* out) { *out << throwCase.name; }

class DispatcherTest : public testing::TestWithParam<ThrowCase> {};

TEST_P(DispatcherTest, ReportsWhatAHandlerThrowsAndRunsOn) {
    RecordingApp app;
    ThrowingDialog dialog(GetParam().thrower);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(app.reports.size(), 1u);
    EXPECT_EQ(Describe(app.reports[0]), GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(Throws, DispatcherTest,
                         testing::Values(ThrowCase{"StdException", [] { throw std::runtime_error("disk gone"); },
                                                   "std::exception: disk gone"},
                                         ThrowCase{"OtherType", [] { throw NotAStdException{42}; }, "other: 42"},
                                         ThrowCase{"Int", [] { throw 7; }, "unknown"}),
                         [](const testing::TestParamInfo<ThrowCase>& throwCase) {
                             return std::string(throwCase.param.name);
                         });

TEST(DoModal, ThrowsWhenTheDialogCannotBeMade) {
    RecordingApp app;
    CDialog dialog(IDD_NOT_IN_PROGRAM);
    EXPECT_THROW(dialog.DoModal(), std::runtime_error);
    EXPECT_TRUE(app.reports.empty());
}

TEST(AfxWinMain, ReturnsTheApplicationsExitStatus) {
    RecordingApp app([] {}, 7);
    EXPECT_EQ(AfxWinMain(), 7);
    EXPECT_TRUE(app.reports.empty());
}

TEST(AfxWinMain, ReportsAMainDialogThatCannotBeMadeAndFails) {
    CDialog dialog(IDD_NOT_IN_PROGRAM);
    RecordingApp app([&] {
        AfxGetApp()->m_pMainWnd = &dialog;
        dialog.DoModal();
    });
    EXPECT_NE(AfxWinMain(), EXIT_SUCCESS);
    ASSERT_EQ(app.reports.size(), 1u);
    EXPECT_EQ(Describe(app.reports[0]).rfind("std::exception: ", 0), 0u);
}

}  // namespace
}  // namespace velmoria::test
