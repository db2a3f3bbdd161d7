// The command line's grammar on CLI11: the commands, their options and what each value may be.
#include "Arguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

#include <CLI/CLI.hpp>

#include "Backups.h"
#include "CliTexts.h"
#include "VelmoriaVersion.h"

namespace velmoria::cli {
namespace {

// Each command takes --dir and --note; the rest says what else it reads.
struct CommandInfo {
    std::string_view name;
    Command command;
    std::string_view description;
    bool oneNote;  // --note is required; otherwise it narrows the command to one note
    bool json;     // --json
    bool changes;  // CORPS.FLAG=on|off ...
    bool from;     // --from NAME
};

constexpr std::array<CommandInfo, 4> kCommands = {{
    {"show", Command::Show, texts::kShowCommand, false, true, false, false},
    {"set", Command::Set, texts::kSetCommand, true, false, true, false},
    {"backups", Command::Backups, texts::kBackupsCommand, false, true, false, false},
    {"restore", Command::Restore, texts::kRestoreCommand, true, false, false, true},
}};

struct SwitchValue {
    std::string_view word;
    bool on;
};

constexpr std::array<SwitchValue, 2> kSwitchValues = {{{"on", true}, {"off", false}}};

// A value read from one word, or why the word is wrong.
template <typename T>
using Read = std::variant<T, std::string>;

// "a, b, c", for naming the accepted words in a message or the help; `name` gives an entry's words.
template <typename Table, typename Name>
std::string Choices(const Table& table, Name name) {
    std::string text;
    for (const auto& entry : table) text += (text.empty() ? "" : ", ") + std::string(std::invoke(name, entry));
    return text;
}

// A corps or a flag goes by its ASCII key or by its caption in the window, freely mixed.
template <typename Info>
bool Names(const Info& info, std::string_view word) {
    return word == info.key || word == info.caption;
}

// Both of its names, for messages and help: "swordsmen|剣士隊".
template <typename Info>
std::string Spellings(const Info& info) {
    return std::string(info.key) + "|" + std::string(info.caption);
}

// The words a change accepts for CORPS, for messages and help: "swordsmen|剣士隊, ..., all".
std::string CorpsChoices() {
    std::string text;
    for (Corps corps : kAllCorps) text += Spellings(CorpsTable(corps)) + ", ";
    return text + std::string(kEveryCorps);
}

std::string FlagChoices() { return Choices(kFlagTable, Spellings<FlagInfo>); }

Read<NoteSlot> ParseNote(std::string_view text) {
    NoteSlot note = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), note);
    if (end != text.data() + text.size() || error == std::errc::invalid_argument) return texts::NotANoteNumber(text);
    if (error == std::errc::result_out_of_range || !IsNote(note)) return texts::NoSuchNote(text);
    return note;
}

Read<FlagChange> ParseChange(std::string_view word) {
    const std::size_t equals = word.find('=');
    const std::size_t dot = word.substr(0, equals).find('.');
    if (equals == std::string_view::npos || dot == std::string_view::npos) return texts::NotAChange(word);
    const std::string_view corpsKey = word.substr(0, dot);
    const std::string_view flagKey = word.substr(dot + 1, equals - dot - 1);
    const std::string_view value = word.substr(equals + 1);

    FlagChange change;
    if (corpsKey != kEveryCorps) {
        const auto corps = std::ranges::find_if(kAllCorps, [&](Corps c) { return Names(CorpsTable(c), corpsKey); });
        if (corps == kAllCorps.end()) return texts::UnknownCorps(corpsKey, word, CorpsChoices());
        change.corps = *corps;
    }
    const auto flag = std::ranges::find_if(kFlagTable, [&](const FlagInfo& f) { return Names(f, flagKey); });
    if (flag == kFlagTable.end()) return texts::UnknownFlag(flagKey, word, FlagChoices());
    change.flag = flag->flag;
    const std::string valueChoices = Choices(kSwitchValues, &SwitchValue::word);
    if (value.empty()) return texts::MissingValue(word, valueChoices);
    const auto setting = std::ranges::find(kSwitchValues, value, &SwitchValue::word);
    if (setting == kSwitchValues.end()) return texts::UnknownValue(value, word, valueChoices);
    change.on = setting->on;
    return change;
}

// A CLI11 check of each word given to an option: empty when `read` takes the word, otherwise why
// not, which CLI11 reports after the option's name as any usage error.
template <typename T>
std::function<std::string(const std::string&)> CheckWith(Read<T> (*read)(std::string_view)) {
    return [read](const std::string& word) {
        const Read<T> value = read(word);
        const auto* problem = std::get_if<std::string>(&value);
        return problem ? *problem : std::string();
    };
}

// What `read` makes of a word that passed its check.
template <typename T>
T Checked(Read<T> read) {
    return std::get<T>(std::move(read));
}

std::string NonEmpty(const std::string& value) { return value.empty() ? std::string(texts::kEmptyValue) : ""; }

void AddDirectory(CLI::App& command, Arguments& arguments) {
    command.add_option("--dir", arguments.directory, std::string(texts::kDirOption))->type_name("DIR")->check(NonEmpty);
}

void AddNote(CLI::App& command, Arguments& arguments, bool required) {
    const auto store = [&arguments](const std::string& text) { arguments.note = Checked(ParseNote(text)); };
    const std::string description =
        std::string(required ? texts::kNoteOption : texts::kOneNoteOption) + texts::NoteRange();
    command.add_option_function<std::string>("--note", store, description)
        ->type_name("N")
        ->required(required)
        ->check(CheckWith(ParseNote));
}

void AddChanges(CLI::App& command, Arguments& arguments) {
    const auto store = [&arguments](const std::vector<std::string>& words) {
        for (const std::string& word : words) arguments.changes.push_back(Checked(ParseChange(word)));
    };
    command.add_option_function<std::vector<std::string>>("CORPS.FLAG", store, std::string(texts::kChangesOption))
        ->type_name("")
        ->required()
        ->check(CheckWith(ParseChange));
}

void AddBackupName(CLI::App& command, Arguments& arguments) {
    const auto store = [&arguments](const std::string& name) { arguments.backupName = name; };
    const std::string description =
        std::string(texts::kFromOptionStart) + std::string(kBackupFolder) + std::string(texts::kFromOptionEnd);
    command.add_option_function<std::string>("--from", store, description)->type_name("NAME")->check(NonEmpty);
}

// How a help ends: the words a change is made of, where changes are read, then what every
// command shares: where saves keep what they replace, and what each exit status means.
std::string Footer(bool changes) {
    std::string shared = std::string(texts::kBackupsKeptStart) + std::string(kBackupFolder) +
                         std::string(texts::kBackupsKeptEnd) + "\n\n" + std::string(texts::kExitStatusHeading);
    for (const texts::ExitStatusText& exit : texts::kExitStatuses) {
        shared += "\n  " + std::to_string(exit.status) + "  " + std::string(exit.meaning);
    }
    if (!changes) return shared;
    return "CORPS: " + CorpsChoices() + "\n" + "FLAG:  " + FlagChoices() + "\n\n" + shared;
}

// The parser's own words in the help, in Japanese.
void UseJapaneseLabels(CLI::App& app) {
    for (const texts::HelpLabel& label : texts::kHelpLabels) {
        app.get_formatter()->label(std::string(label.label), std::string(label.text));
    }
    app.option_defaults()->group(std::string(texts::kOptionsGroup));
}

void AddCommand(CLI::App& app, const CommandInfo& info, Arguments& arguments) {
    CLI::App& command = *app.add_subcommand(std::string(info.name), std::string(info.description));
    command.group(std::string(texts::kCommandsGroup));
    command.get_option("--help")->group(std::string(texts::kOptionsGroup));
    command.fallthrough();  // --version after the command
    command.footer(Footer(info.changes));
    AddDirectory(command, arguments);
    AddNote(command, arguments, info.oneNote);
    if (info.json) command.add_flag("--json", arguments.json, std::string(texts::kJsonOption))->disable_flag_override();
    if (info.changes) AddChanges(command, arguments);
    if (info.from) AddBackupName(command, arguments);
}

// The whole grammar, storing what it reads in `arguments`.
void DefineCommandLine(CLI::App& app, Arguments& arguments) {
    UseJapaneseLabels(app);
    app.description(std::string(texts::kProgramDescription));
    app.footer(Footer(true));
    // On its own, --help shows every command with its options; after a command, that command alone.
    // Each command takes the flag over from the program as it is added.
    app.set_help_flag();
    app.set_help_all_flag("-h,--help", std::string(texts::kHelpOption));
    app.set_version_flag("--version", std::string(kProgramName) + " " + VELMORIA_VERSION_TEXT,
                         std::string(texts::kVersionOption));
    app.require_subcommand(0, 1);
    for (const CommandInfo& info : kCommands) AddCommand(app, info, arguments);
}

}  // namespace

std::variant<Arguments, UsageError, Answered> ParseArguments(std::span<const std::string> words, std::ostream& out) {
    Arguments arguments;
    CLI::App app({}, std::string(kProgramName));
    DefineCommandLine(app, arguments);
    std::vector<std::string> lastFirst(words.rbegin(), words.rend());  // the order CLI11 takes them in
    try {
        app.parse(lastFirst);
    } catch (const CLI::Success& answer) {
        return Answered{app.exit(answer, out)};
    } catch (const CLI::ExtrasError&) {
        // The words the parser could not place, in the order given; its own message reverses them.
        return UsageError{texts::UnexpectedWords(app.remaining(true))};
    } catch (const CLI::ValidationError& error) {
        return UsageError{error.what()};  // a check of ours, in Japanese, after the option's name
    } catch (const CLI::ParseError& error) {
        return UsageError{texts::ParserMessage(error.what())};
    }
    const std::vector<CLI::App*> given = app.get_subcommands();
    if (given.empty()) return UsageError{texts::NoCommand(Choices(kCommands, &CommandInfo::name))};
    arguments.command = std::ranges::find(kCommands, given.front()->get_name(), &CommandInfo::name)->command;
    return arguments;
}

}  // namespace velmoria::cli
