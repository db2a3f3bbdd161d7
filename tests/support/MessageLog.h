#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "NoteMessages.h"
#include "NoteResult.h"

namespace velmoria::test {

// Collects why the core's operations did not go through, for the test to compare.
struct MessageLog {
    std::vector<NoteMessage> messages;

    // What `result` produced; nothing when it did not go through, and its message is logged.
    template <typename T>
    std::optional<T> Value(NoteResult<T> result) {
        if (!result) {
            messages.push_back(result.message());
            return std::nullopt;
        }
        return std::move(*result);
    }
    // Whether `result` went through; its message is logged when it did not.
    template <typename T>
    bool WentThrough(const NoteResult<T>& result) {
        if (!result) messages.push_back(result.message());
        return result.has_value();
    }
    // Whether `result` went through; what it produced goes into `into`, or its message into the log.
    template <typename T>
    bool Into(T& into, const NoteResult<T>& result) {
        if (result) into = *result;
        return WentThrough(result);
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
