/*
 * Writes bytes to standard output or standard error, looping because write may take only part of
 * them.
 */
#include <unistd.h>

#include <cerrno>

#include "ConsoleBuffer.h"

namespace velmoria::cli {

bool WriteToChannel(Channel channel, std::string_view utf8) {
    const int fd = channel == Channel::Output ? STDOUT_FILENO : STDERR_FILENO;
    while (!utf8.empty()) {
        const ssize_t put = ::write(fd, utf8.data(), utf8.size());
        // A signal can interrupt the call before it writes anything; the same bytes are then tried
        // again.
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        utf8.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace velmoria::cli
