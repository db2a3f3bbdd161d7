#pragma once

#include <streambuf>
#include <string>
#include <string_view>

namespace velmoria::cli {

enum class Channel { Output, Error };

// Writes UTF-8 text to the process's standard output or error so that it reads right there:
// on a Windows console as UTF-16 through WriteConsoleW, everywhere else as the UTF-8 bytes.
// False when the system refuses. One definition per platform.
bool WriteToChannel(Channel channel, std::string_view utf8);

// A stream buffer that collects UTF-8 text and hands it whole to its channel on every flush, so
// that no character is ever split between two writes.
class ConsoleBuffer final : public std::streambuf {
public:
    explicit ConsoleBuffer(Channel channel) : channel_(channel) {}
    ~ConsoleBuffer() override { sync(); }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    Channel channel_;
    std::string pending_;
};

}  // namespace velmoria::cli
