#pragma once

#include <vector>

#include "NoteMessages.h"

namespace velmoria::test {

// Collects what the core reports, for the test to compare.
struct MessageLog {
    std::vector<NoteMessage> messages;
    MessageSink Sink() {
        return [this](const NoteMessage& message) { messages.push_back(message); };
    }
};

}  // namespace velmoria::test
