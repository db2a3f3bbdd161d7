#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "CorpsTable.h"
#include "NoteSlot.h"

namespace velmoria::cli {

inline constexpr std::string_view kProgramName = "velmoria-cli";

enum class Command { Show, Set, Backups, Restore };

inline constexpr std::string_view kEveryCorps = "all";  // CORPS of a change that names every corps

// One CORPS.FLAG=on|off of a set; no corps means every corps.
struct FlagChange {
    std::optional<Corps> corps;
    Flag flag = Flag::Ground;
    bool on = false;

    friend bool operator==(const FlagChange&, const FlagChange&) = default;
};

struct Arguments {
    Command command = Command::Show;
    std::string directory = ".";
    std::optional<NoteSlot> note;  // show, backups: every note when empty
    bool json = false;
    std::vector<FlagChange> changes;        // in command-line order; a later one wins
    std::optional<std::string> backupName;  // restore: the newest backup when empty

    friend bool operator==(const Arguments&, const Arguments&) = default;
};

// What was wrong with the command line, naming the offending word.
struct UsageError {
    std::string message;
};

// The words asked for the help or the version, which CLI11 has written: nothing is left to run.
struct Answered {
    int status;
};

// Reads the words after the program's name. The help and the version it writes to `out` itself;
// it touches nothing else.
std::variant<Arguments, UsageError, Answered> ParseArguments(std::span<const std::string> words, std::ostream& out);

}  // namespace velmoria::cli
