#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

#ifdef _WIN32
#include "Win32Handle.h"
#endif

namespace velmoria::test {

// How another program holds a file it has open.
enum class Holding {
    // Writing it as the game does: made anew (cut to nothing) by the C runtime's fopen, which on
    // Windows shares reading and writing; elsewhere also locked exclusively, as this program's own
    // save holds a note.
    WritingAsFopen,
    // Keeping it to itself: read, and shared with no one on Windows; locked exclusively elsewhere.
    SharingNothing,
};

// A file that another program holds open as `holding` says, until it is released or destroyed.
class HeldFile {
public:
    HeldFile(const std::filesystem::path& path, Holding holding);
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Whether the open, and the lock where there is one, went through.
    bool held() const { return held_; }
    // A writer's next bytes, after those it wrote before, flushed to the file.
    void Write(std::span<const std::uint8_t> bytes);
    void Release();

private:
    std::FILE* file_ = nullptr;
#ifdef _WIN32
    Win32Handle handle_;  // the file shared with no one
#endif
    bool held_ = false;
};

}  // namespace velmoria::test
