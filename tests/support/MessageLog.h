#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "NoteMessages.h"

namespace velmoria::test {

// Collects what the core reports, for the test to compare.
struct MessageLog {
    std::vector<NoteMessage> messages;
    MessageSink Sink() {
        return [this](const NoteMessage& message) { messages.push_back(message); };
    }

    // The one message reported since the log was last cleared; nothing, and a failure that lists
    // what came instead, unless exactly one came.
    std::optional<NoteMessage> Only() const {
        EXPECT_EQ(messages.size(), 1u) << Texts();
        if (messages.size() != 1) return std::nullopt;
        return messages.front();
    }
    std::optional<std::string> OnlyText() const {
        const std::optional<NoteMessage> only = Only();
        return only ? std::optional(only->text) : std::nullopt;
    }
    std::optional<NoteProblem> OnlyProblem() const {
        const std::optional<NoteMessage> only = Only();
        return only ? std::optional(only->problem) : std::nullopt;
    }

    // Every text reported, one a line, for failure messages.
    std::string Texts() const {
        std::string texts;
        for (const NoteMessage& message : messages) texts += message.text + "\n";
        return texts;
    }
};

}  // namespace velmoria::test
