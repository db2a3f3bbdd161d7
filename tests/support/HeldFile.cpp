/*
 * Opens a file in the way the chosen holding asks and keeps the stream or Windows handle, with
 * whether that succeeded, until Release gives it up.
 */
#include "HeldFile.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace velmoria::test {

HeldFile::HeldFile(const std::filesystem::path& path, Holding holding) {
#ifdef _WIN32
    if (holding == Holding::WritingAsFopen) {
        file_ = ::_wfopen(path.c_str(), L"wb");
        held_ = file_ != nullptr;
    } else {
        handle_.Reset(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        held_ = static_cast<bool>(handle_);
    }
#else
    file_ = std::fopen(path.c_str(), holding == Holding::WritingAsFopen ? "wbe" : "rbe");
    // LOCK_NB makes flock fail at once when another holder has the lock; file_ then stays open,
    // with held_ false, until Release.
    held_ = file_ != nullptr && ::flock(::fileno(file_), LOCK_EX | LOCK_NB) == 0;
#endif
}

void HeldFile::Write(std::span<const std::uint8_t> bytes) {
    ASSERT_NE(file_, nullptr) << "only a writer that holds its file writes";
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file_), bytes.size());
    ASSERT_EQ(std::fflush(file_), 0);
}

// Both members are cleared, so the destructor's call after an explicit Release does nothing.
void HeldFile::Release() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
#ifdef _WIN32
    handle_.Reset();
#endif
    held_ = false;
}

}  // namespace velmoria::test
