#include "Arguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace velmoria::cli {
namespace {

struct CommandInfo {
    std::string_view name;
    Command command;
};

constexpr std::array<CommandInfo, 2> kCommands = {{{"show", Command::Show}, {"set", Command::Set}}};

enum class OptionId { Dir, Note, Json, Help, Version, Count };

struct OptionInfo {
    std::string_view name;
    OptionId id;
    bool takesValue;
    bool forShow;
    bool forSet;
};

constexpr std::array<OptionInfo, 6> kOptions = {{
    {"--dir", OptionId::Dir, true, true, true},
    {"--note", OptionId::Note, true, true, true},
    {"--json", OptionId::Json, false, true, false},
    {"--help", OptionId::Help, false, true, true},
    {"-h", OptionId::Help, false, true, true},
    {"--version", OptionId::Version, false, true, true},
}};

struct SwitchValue {
    std::string_view word;
    bool on;
};

constexpr std::array<SwitchValue, 2> kSwitchValues = {{{"on", true}, {"off", false}}};

using Result = std::variant<Arguments, UsageError>;

UsageError Error(std::string message) { return {std::move(message)}; }

std::string Quoted(std::string_view word) {
    std::string quoted(1, '\'');
    return quoted.append(word).append(1, '\'');
}

// "a, b or c", for naming the accepted words in a message.
template <typename Table, typename Field>
std::string Choices(const Table& table, Field field) {
    std::string text;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) text += i + 1 == table.size() ? " or " : ", ";
        text += table[i].*field;
    }
    return text;
}

std::string_view NameOf(Command command) {
    return std::ranges::find(kCommands, command, &CommandInfo::command)->name;
}

const OptionInfo* FindOption(std::string_view name) {
    const auto found = std::ranges::find(kOptions, name, &OptionInfo::name);
    return found == kOptions.end() ? nullptr : &*found;
}

bool AppliesTo(const OptionInfo& option, Command command) {
    return command == Command::Show ? option.forShow : option.forSet;
}

bool EndsParsing(OptionId id) { return id == OptionId::Help || id == OptionId::Version; }

Arguments OnlyCommand(OptionId id) {
    Arguments arguments;
    arguments.command = id == OptionId::Help ? Command::Help : Command::Version;
    return arguments;
}

std::variant<NoteSlot, UsageError> ParseNote(std::string_view text) {
    NoteSlot note = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), note);
    if (end != text.data() + text.size() || error == std::errc::invalid_argument) {
        return Error(Quoted(text) + " is not a note number (" + std::to_string(kFirstNote) + " to " +
                     std::to_string(kLastNote) + ")");
    }
    if (error == std::errc::result_out_of_range || note < kFirstNote || note > kLastNote) {
        return Error("note " + Quoted(text) + " is outside " + std::to_string(kFirstNote) + " to " +
                     std::to_string(kLastNote));
    }
    return note;
}

std::optional<UsageError> ApplyOption(Arguments& arguments, OptionId id, std::string_view value) {
    switch (id) {
        case OptionId::Dir:
            arguments.directory = value;
            return std::nullopt;
        case OptionId::Note: {
            std::variant<NoteSlot, UsageError> note = ParseNote(value);
            if (auto* error = std::get_if<UsageError>(&note)) return *error;
            arguments.note = std::get<NoteSlot>(note);
            return std::nullopt;
        }
        case OptionId::Json:
            arguments.json = true;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::variant<FlagChange, UsageError> ParseChange(std::string_view word) {
    const std::size_t equals = word.find('=');
    const std::size_t dot = word.substr(0, equals).find('.');
    if (equals == std::string_view::npos || dot == std::string_view::npos) {
        return Error(Quoted(word) + " is not CORPS.FLAG=on|off");
    }
    const std::string_view corpsKey = word.substr(0, dot);
    const std::string_view flagKey = word.substr(dot + 1, equals - dot - 1);
    const std::string_view value = word.substr(equals + 1);
    const std::string where = " in " + Quoted(word);

    FlagChange change;
    if (corpsKey != kEveryCorps) {
        const auto corps = std::ranges::find(kAllCorps, corpsKey, [](Corps c) { return CorpsTable(c).key; });
        if (corps == kAllCorps.end()) {
            return Error("unknown corps " + Quoted(corpsKey) + where + " (" + CorpsChoices() + ")");
        }
        change.corps = *corps;
    }
    const auto flag = std::ranges::find(kFlagTable, flagKey, &FlagInfo::key);
    if (flag == kFlagTable.end()) {
        return Error("unknown flag " + Quoted(flagKey) + where + " (" + Choices(kFlagTable, &FlagInfo::key) + ")");
    }
    change.flag = flag->flag;
    const std::string valueChoices = " (" + Choices(kSwitchValues, &SwitchValue::word) + ")";
    if (value.empty()) return Error("missing value" + where + valueChoices);
    const auto setting = std::ranges::find(kSwitchValues, value, &SwitchValue::word);
    if (setting == kSwitchValues.end()) return Error("unknown value " + Quoted(value) + where + valueChoices);
    change.on = setting->on;
    return change;
}

std::optional<UsageError> TakePositional(Arguments& arguments, std::string_view word) {
    if (arguments.command != Command::Set) {
        return Error("unexpected argument " + Quoted(word) + " for " + std::string(NameOf(arguments.command)));
    }
    std::variant<FlagChange, UsageError> change = ParseChange(word);
    if (auto* error = std::get_if<UsageError>(&change)) return *error;
    arguments.changes.push_back(std::get<FlagChange>(change));
    return std::nullopt;
}

std::optional<UsageError> CheckComplete(const Arguments& arguments) {
    if (arguments.command != Command::Set) return std::nullopt;
    if (!arguments.note) {
        return Error("set needs --note N (" + std::to_string(kFirstNote) + " to " + std::to_string(kLastNote) + ")");
    }
    if (arguments.changes.empty()) return Error("set needs at least one CORPS.FLAG=on|off");
    return std::nullopt;
}

bool LooksLikeOption(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

Result ParseCommand(Command command, std::span<const std::string> words) {
    Arguments arguments;
    arguments.command = command;
    std::array<bool, static_cast<std::size_t>(OptionId::Count)> seen{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (!LooksLikeOption(word)) {
            if (auto error = TakePositional(arguments, word)) return *error;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const OptionInfo* option = FindOption(name);
        if (!option) return Error("unknown option " + Quoted(name));
        if (!AppliesTo(*option, command)) {
            return Error("option " + Quoted(name) + " does not apply to " + std::string(NameOf(command)));
        }
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = word.substr(equals + 1);
        if (!option->takesValue && value) return Error("option " + Quoted(name) + " takes no value");
        if (EndsParsing(option->id)) return OnlyCommand(option->id);
        if (option->takesValue && !value && i + 1 < words.size() && !words[i + 1].starts_with("--")) {
            value = words[++i];
        }
        if (option->takesValue && (!value || value->empty())) {
            return Error("option " + Quoted(name) + " needs a value");
        }
        bool& given = seen[static_cast<std::size_t>(option->id)];
        if (given) return Error("option " + Quoted(name) + " given twice");
        given = true;
        if (auto error = ApplyOption(arguments, option->id, value.value_or(""))) return *error;
    }
    if (auto error = CheckComplete(arguments)) return *error;
    return arguments;
}

Result ParseLeadingOption(std::string_view word) {
    const std::string_view name = word.substr(0, word.find('='));
    const OptionInfo* option = FindOption(name);
    if (!option) return Error("unknown option " + Quoted(name));
    if (!EndsParsing(option->id)) {
        return Error("give the command (" + Choices(kCommands, &CommandInfo::name) + ") before " + Quoted(name));
    }
    return OnlyCommand(option->id);
}

}  // namespace

std::string CorpsChoices() {
    std::string text;
    for (Corps corps : kAllCorps) text += std::string(CorpsTable(corps).key) + ", ";
    return text + std::string(kEveryCorps);
}

std::variant<Arguments, UsageError> ParseArguments(std::span<const std::string> words) {
    if (words.empty()) return Error("no command given (" + Choices(kCommands, &CommandInfo::name) + ")");
    const std::string_view first = words.front();
    if (LooksLikeOption(first)) return ParseLeadingOption(first);
    const auto command = std::ranges::find(kCommands, first, &CommandInfo::name);
    if (command == kCommands.end()) {
        return Error("unknown command " + Quoted(first) + " (" + Choices(kCommands, &CommandInfo::name) + ")");
    }
    return ParseCommand(command->command, words.subspan(1));
}

}  // namespace velmoria::cli
