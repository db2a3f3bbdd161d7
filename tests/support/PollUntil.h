#pragma once

#include <chrono>
#include <thread>

namespace velmoria::test {

// Asks `ready` every `poll` until it says yes or `limit` has passed; whether it said yes. Header only,
// for the window tests' driver too, which is built without GoogleTest.
template <class Ready>
bool PollUntil(Ready&& ready, std::chrono::milliseconds limit, std::chrono::milliseconds poll) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace velmoria::test
