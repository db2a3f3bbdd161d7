// The framework layer on its own, in real dialogs: whatever a handler throws goes to the
// application's ReportException and the dialog runs on, unless it was its initialisation, which
// ends the dialog before it shows; a dialog that cannot be made throws from
// DoModal, and start-up then reports it and ends with a non-zero status; a dialog that follows a
// folder is told that a file in it was written, and, activated after the system stopped watching
// it, is told again and watched again; a folder watch tries a refused post again, and says so when
// the system stops watching.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FrameworkTestResources.h"
#include "framework/CDialog.h"
#include "framework/CFolderWatch.h"
#include "framework/CWinApp.h"
#include "support/CaseName.h"
#include "support/ImportHook.h"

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
                         CaseName<ThrowCase>);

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

constexpr INT_PTR kRanHalfMade = -3;

// Ends the dialog from its message loop, which a dialog whose initialisation threw must never reach.
void CALLBACK EndHalfMade(HWND dialog, UINT, UINT_PTR, DWORD) { ::EndDialog(dialog, kRanHalfMade); }

class FailingInitDialog : public CDialog {
public:
    FailingInitDialog() : CDialog(IDD_FRAMEWORK_TEST) {}

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ::SetTimer(m_hWnd, 1, USER_TIMER_MINIMUM, EndHalfMade);
        throw std::runtime_error("controls missing");
    }
};

TEST(DoModal, ADialogWhoseInitialisationThrewIsReportedAndNeverShown) {
    RecordingApp app;
    FailingInitDialog dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
    ASSERT_EQ(app.reports.size(), 1u);
    EXPECT_EQ(Describe(app.reports[0]), "std::exception: controls missing");
}

constexpr UINT_PTR kGiveUpTimer = 1;
constexpr INT_PTR kGaveUp = -2;

// Ends the dialog that heard nothing in time, so that a watch that never posts fails the test.
void CALLBACK GiveUp(HWND dialog, UINT, UINT_PTR, DWORD) { ::EndDialog(dialog, kGaveUp); }

void WriteInto(const std::filesystem::path& folder) {
    std::ofstream(folder / "UNIT1.DAT", std::ios::binary) << "written";
}

// Follows `folder`, writes a file into it once it is up, and ends with IDOK when it is told.
class WatchingDialog : public CDialog {
public:
    explicit WatchingDialog(std::filesystem::path folder) : CDialog(IDD_FRAMEWORK_TEST), folder_(std::move(folder)) {}

    bool started = false;

protected:
    BOOL OnInitDialog() override {
        started = FollowFolder(folder_.wstring(), false);
        ::SetTimer(m_hWnd, kGiveUpTimer, 15000, GiveUp);
        WriteInto(folder_);
        return CDialog::OnInitDialog();
    }
    void OnFolderChanged() override { EndDialog(IDOK); }

private:
    std::filesystem::path folder_;
};

class FolderWatchTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmoria-folder-watch-" + std::to_string(::GetCurrentProcessId()));
};

TEST_F(FolderWatchTest, TellsAFollowingDialogWhenAFileIsWritten) {
    RecordingApp app;
    WatchingDialog dialog(folder);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.started);
    EXPECT_TRUE(app.reports.empty());
}

TEST_F(FolderWatchTest, CannotWatchAFolderThatIsNotThere) {
    CFolderWatch watch;
    EXPECT_FALSE(watch.Start(nullptr, (folder / "not-there").wstring(), false));
    EXPECT_FALSE(watch.Watching());
}

// A window of this thread's, for a watch to post to; the test takes what arrives from its queue.
class PostedTo {
public:
    PostedTo()
        : window_(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~PostedTo() { ::DestroyWindow(window_); }
    PostedTo(const PostedTo&) = delete;
    PostedTo& operator=(const PostedTo&) = delete;

    HWND window() const { return window_; }
    // Whether the watch's message arrives, waiting for it far longer than it ever takes.
    bool Receives() const {
        const ULONGLONG giveUpAt = ::GetTickCount64() + 15000;
        MSG message{};
        while (::GetTickCount64() < giveUpAt) {
            if (::PeekMessageW(&message, window_, kFolderChangedMessage, kFolderChangedMessage, PM_REMOVE)) return true;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
        }
        return false;
    }

private:
    HWND window_;
};

// The system's own function, not this program's import of it, which a hook may have replaced.
template <class Function>
Function SystemFunction(const wchar_t* library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(library), name)));
}

// The first call a watch's thread makes of a hooked function fails, as the system may make it fail;
// the test's own thread's calls go through.
DWORD testThread = 0;
bool failed = false;
bool FailsNow() {
    if (failed || ::GetCurrentThreadId() == testThread) return false;
    failed = true;
    return true;
}

BOOL WINAPI PostFailingOnce(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (FailsNow()) {
        ::SetLastError(ERROR_NOT_ENOUGH_QUOTA);  // the window's queue is full
        return FALSE;
    }
    return SystemFunction<decltype(&::PostMessageW)>(L"user32.dll", "PostMessageW")(window, message, wParam, lParam);
}

BOOL WINAPI RearmFailingOnce(HANDLE change) {
    if (FailsNow()) {
        ::SetLastError(ERROR_NETNAME_DELETED);
        return FALSE;
    }
    return SystemFunction<decltype(&::FindNextChangeNotification)>(L"kernel32.dll",
                                                                   "FindNextChangeNotification")(change);
}

DWORD WINAPI WaitFailingOnce(DWORD count, const HANDLE* handles, BOOL all, DWORD milliseconds) {
    if (FailsNow()) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return SystemFunction<decltype(&::WaitForMultipleObjects)>(L"kernel32.dll", "WaitForMultipleObjects")(
        count, handles, all, milliseconds);
}

// The hooks above fail once from each test's start on.
class FailingOnceTest : public FolderWatchTest {
protected:
    void SetUp() override {
        FolderWatchTest::SetUp();
        testThread = ::GetCurrentThreadId();
        failed = false;
    }
};

class FailingWatchTest : public FailingOnceTest {
protected:
    // Starts the watch on the folder, then writes a file into it.
    void StartThenWrite() {
        ASSERT_TRUE(watch.Start(target.window(), folder.wstring(), false));
        WriteInto(folder);
    }

    PostedTo target;
    CFolderWatch watch;
};

// A post the system refuses is tried again, so that the window hears of the change all the same.
TEST_F(FailingWatchTest, PostTheSystemRefusesIsTriedAgain) {
    const ImportHook hook("PostMessageW", reinterpret_cast<void*>(&PostFailingOnce));
    StartThenWrite();
    EXPECT_TRUE(target.Receives());
    EXPECT_TRUE(failed);
    EXPECT_TRUE(watch.Watching());
}

// A watch the system stops, as it rearms or as it waits, posts once more and is no longer Watching;
// started again, it watches again.
struct Stopping {
    const char* name;
    const char* function;
    void* replacement;
};

class StoppedWatchTest : public FailingWatchTest, public testing::WithParamInterface<Stopping> {};

TEST_P(StoppedWatchTest, SaysSoAndWatchesAgainOnceStarted) {
    const ImportHook hook(GetParam().function, GetParam().replacement);
    StartThenWrite();
    EXPECT_TRUE(target.Receives());
    EXPECT_TRUE(failed);
    EXPECT_FALSE(watch.Watching());

    StartThenWrite();
    EXPECT_TRUE(watch.Watching());
    EXPECT_TRUE(target.Receives());
    EXPECT_TRUE(watch.Watching());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StoppedWatchTest,
    testing::Values(Stopping{"Rearm", "FindNextChangeNotification", reinterpret_cast<void*>(&RearmFailingOnce)},
                    Stopping{"Wait", "WaitForMultipleObjects", reinterpret_cast<void*>(&WaitFailingOnce)}),
    CaseName<Stopping>);

// When a following dialog was told, in the order of its steps.
enum Step { kFollowing, kActivatedAgain, kWrittenAgain, kSteps };

constexpr UINT kActivateAgain = 40001;

// Follows `folder` from its first activation on, so that no activation finds its watch stopped
// before the test stops it, and writes a file into it then. Told of it, it is activated again, as
// when a box over it closes, then writes again, and ends with IDOK once told after that.
class ActivatedAgainDialog : public CDialog {
public:
    explicit ActivatedAgainDialog(std::filesystem::path folder)
        : CDialog(IDD_FRAMEWORK_TEST), folder_(std::move(folder)) {}

    std::array<int, kSteps> told{};
    bool activatedAgain = false;

protected:
    BOOL OnInitDialog() override {
        ::SetTimer(m_hWnd, kGiveUpTimer, 15000, GiveUp);
        return CDialog::OnInitDialog();
    }
    void OnActivate(UINT state) override {
        if (state == WA_INACTIVE) return;
        if (step_ == kActivatedAgain) activatedAgain = true;
        if (following_) return;
        following_ = true;
        FollowFolder(folder_.wstring(), false);
        WriteInto(folder_);
    }
    void OnFolderChanged() override {
        ++told[step_];
        if (step_ == kFollowing && told[kFollowing] == 1)
            PostMessage(WM_COMMAND, MAKEWPARAM(kActivateAgain, BN_CLICKED));
        if (step_ == kWrittenAgain) EndDialog(IDOK);
    }
    bool OnCommand(UINT id, UINT code) override {
        if (id != kActivateAgain) return CDialog::OnCommand(id, code);
        step_ = kActivatedAgain;
        ActivateAgain();
        step_ = kWrittenAgain;
        WriteInto(folder_);
        return true;
    }

private:
    // Another window of its thread is activated, then the dialog again: the system activates a
    // window of the calling thread before the call returns.
    void ActivateAgain() const {
        const HWND over =
            ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, m_hWnd, nullptr, nullptr, nullptr);
        ::SetActiveWindow(over);
        ::SetActiveWindow(m_hWnd);
        ::DestroyWindow(over);
    }

    std::filesystem::path folder_;
    bool following_ = false;
    Step step_ = kFollowing;
};

// A following dialog activated again is told then only where the system had stopped watching its
// folder (as it rearms, or as it waits), and its folder is watched from then on either way.
struct Activation {
    const char* name;
    const char* function;  // the one that fails once, or none
    void* replacement;
    int toldOnActivation;
};

// The case's name alone in the test's name, not its bytes.
void PrintTo(const Activation& activation, std::ostream* out) { *out << activation.name; }

class FollowingDialogTest : public FailingOnceTest, public testing::WithParamInterface<Activation> {};

TEST_P(FollowingDialogTest, IsToldOnActivationOnlyAfterTheSystemStoppedWatching) {
    std::optional<ImportHook> hook;
    if (GetParam().function) hook.emplace(GetParam().function, GetParam().replacement);
    RecordingApp app;
    ActivatedAgainDialog dialog(folder);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    if (hook) {
        EXPECT_TRUE(failed);
    }
    EXPECT_TRUE(dialog.activatedAgain);
    EXPECT_EQ(dialog.told[kActivatedAgain], GetParam().toldOnActivation);
    EXPECT_TRUE(app.reports.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Activations, FollowingDialogTest,
    testing::Values(Activation{"Watching", nullptr, nullptr, 0},
                    Activation{"Rearm", "FindNextChangeNotification", reinterpret_cast<void*>(&RearmFailingOnce), 1},
                    Activation{"Wait", "WaitForMultipleObjects", reinterpret_cast<void*>(&WaitFailingOnce), 1}),
    CaseName<Activation>);

}  // namespace
}  // namespace velmoria::test
