/*
 * Drains a pipe on a background thread into one growing string, and wakes the callers waiting on
 * it after each piece and at the end.
 */
#include "PipeReader.h"

#include <array>

namespace velmoria {

// thread_ is declared last, so the mutex, text and flag that Collect uses exist before the thread
// starts.
PipeReader::PipeReader(ReadSome readSome) : thread_([this, readSome = std::move(readSome)] { Collect(readSome); }) {}

PipeReader::~PipeReader() { thread_.join(); }

void PipeReader::Collect(const ReadSome& readSome) {
    std::array<char, 4096> buffer{};
    for (;;) {
        // Read before locking: a read that blocks must not keep WaitFor and Whole from the mutex.
        const std::size_t got = readSome(buffer.data(), buffer.size());
        const std::lock_guard lock(mutex_);
        if (got == 0) {
            ended_ = true;
            changed_.notify_all();
            return;
        }
        text_.append(buffer.data(), got);
        changed_.notify_all();
    }
}

bool PipeReader::WaitFor(std::size_t bytes, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return text_.size() >= bytes || ended_; });
    return text_.size() >= bytes;
}

std::string PipeReader::Whole() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ended_; });
    return text_;
}

}  // namespace velmoria
