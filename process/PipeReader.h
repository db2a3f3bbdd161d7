#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace velmoria {

// Collects what a child process writes into one pipe, on a thread of its own, so that the child never
// waits for the reader and the reader can wait for the first bytes with a time limit.
class PipeReader {
public:
    // Reads at most `size` bytes into `buffer`; 0 once the pipe's last writer closed it.
    using ReadSome = std::function<std::size_t(char* buffer, std::size_t size)>;

    explicit PipeReader(ReadSome readSome);
    ~PipeReader();  // waits for the end of the pipe
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // True once `bytes` bytes came; false when the pipe ended with fewer or the limit passed.
    bool WaitFor(std::size_t bytes, std::chrono::milliseconds limit);
    // Everything, once the pipe has ended.
    std::string Whole();

private:
    void Collect(const ReadSome& readSome);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
    bool ended_ = false;
    std::thread thread_;
};

}  // namespace velmoria
