#pragma once

#include <string>

#include "NoteMessages.h"

namespace velmoria::cli {

// What the core said about a note, kept so that the command can report it once the call returns.
struct KeptMessage {
    std::string text;

    MessageSink Sink() {
        return [this](const NoteMessage& message) { text = message.text; };
    }
};

}  // namespace velmoria::cli
