// The command line's grammar on CLI11: the commands, their options and what each value may be.
#include "Arguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

#include <CLI/CLI.hpp>

#include "Backups.h"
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
    {"show", Command::Show,
     "each note's (or only note N's) corps with the flags the window shows, and whether\n"
     "every unit of the corps carries them",
     false, true, false, false},
    {"set", Command::Set,
     "changes the named flags of note N and writes each corps's flags into every one of its\n"
     "units, then saves the note",
     true, false, true, false},
    {"backups", Command::Backups,
     "each note's (or only note N's) backups, oldest first: a table of how each differs from the\n"
     "note's file now, then their corps as show gives them",
     false, true, false, false},
    {"restore", Command::Restore,
     "puts the newest backup of note N that differs from the note (or the one --from names)\n"
     "back into the note's file, backing up the content it replaces first, so that a second\n"
     "restore undoes the first",
     true, false, false, true},
}};

struct SwitchValue {
    std::string_view word;
    bool on;
};

constexpr std::array<SwitchValue, 2> kSwitchValues = {{{"on", true}, {"off", false}}};

// A value read from one word, or why the word is wrong.
template <typename T>
using Read = std::variant<T, std::string>;

std::string Quoted(std::string_view word) {
    std::string quoted(1, '\'');
    return quoted.append(word).append(1, '\'');
}

// "a, b or c", for naming the accepted words in a message; `name` gives an entry's words.
template <typename Table, typename Name>
std::string Choices(const Table& table, Name name) {
    std::string text;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) text += i + 1 == table.size() ? " or " : ", ";
        text += std::invoke(name, table[i]);
    }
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

std::string NoteRange() { return std::to_string(kFirstNote) + " to " + std::to_string(kLastNote); }

Read<NoteSlot> ReadNote(std::string_view text) {
    NoteSlot note = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), note);
    if (end != text.data() + text.size() || error == std::errc::invalid_argument) {
        return Quoted(text) + " is not a note number (" + NoteRange() + ")";
    }
    if (error == std::errc::result_out_of_range || !IsNote(note)) {
        return "note " + Quoted(text) + " is outside " + NoteRange();
    }
    return note;
}

Read<FlagChange> ReadChange(std::string_view word) {
    const std::size_t equals = word.find('=');
    const std::size_t dot = word.substr(0, equals).find('.');
    if (equals == std::string_view::npos || dot == std::string_view::npos) {
        return Quoted(word) + " is not CORPS.FLAG=on|off";
    }
    const std::string_view corpsKey = word.substr(0, dot);
    const std::string_view flagKey = word.substr(dot + 1, equals - dot - 1);
    const std::string_view value = word.substr(equals + 1);
    const std::string where = " in " + Quoted(word);

    FlagChange change;
    if (corpsKey != kEveryCorps) {
        const auto corps = std::ranges::find_if(kAllCorps, [&](Corps c) { return Names(CorpsTable(c), corpsKey); });
        if (corps == kAllCorps.end()) {
            return "unknown corps " + Quoted(corpsKey) + where + " (" + CorpsChoices() + ")";
        }
        change.corps = *corps;
    }
    const auto flag = std::ranges::find_if(kFlagTable, [&](const FlagInfo& f) { return Names(f, flagKey); });
    if (flag == kFlagTable.end()) {
        return "unknown flag " + Quoted(flagKey) + where + " (" + Choices(kFlagTable, Spellings<FlagInfo>) + ")";
    }
    change.flag = flag->flag;
    const std::string valueChoices = " (" + Choices(kSwitchValues, &SwitchValue::word) + ")";
    if (value.empty()) return "missing value" + where + valueChoices;
    const auto setting = std::ranges::find(kSwitchValues, value, &SwitchValue::word);
    if (setting == kSwitchValues.end()) return "unknown value " + Quoted(value) + where + valueChoices;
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

std::string NonEmpty(const std::string& value) { return value.empty() ? "needs a value" : ""; }

void AddDirectory(CLI::App& command, Arguments& arguments) {
    command.add_option("--dir", arguments.directory, "the game folder (default: the current folder)")
        ->type_name("DIR")
        ->check(NonEmpty);
}

void AddNote(CLI::App& command, Arguments& arguments, bool required) {
    const auto store = [&arguments](const std::string& text) { arguments.note = Checked(ReadNote(text)); };
    const std::string description = (required ? "the note, " : "only this note, ") + NoteRange();
    command.add_option_function<std::string>("--note", store, description)
        ->type_name("N")
        ->required(required)
        ->check(CheckWith(ReadNote));
}

void AddChanges(CLI::App& command, Arguments& arguments) {
    const auto store = [&arguments](const std::vector<std::string>& words) {
        for (const std::string& word : words) arguments.changes.push_back(Checked(ReadChange(word)));
    };
    command
        .add_option_function<std::vector<std::string>>("CORPS.FLAG", store,
                                                       "CORPS.FLAG=on|off, one or more; a later one wins")
        ->type_name("")
        ->required()
        ->check(CheckWith(ReadChange));
}

void AddBackupName(CLI::App& command, Arguments& arguments) {
    const auto store = [&arguments](const std::string& name) { arguments.backupName = name; };
    const std::string description = "the backup's file name in " + std::string(kBackupFolder);
    command.add_option_function<std::string>("--from", store, description)->type_name("NAME")->check(NonEmpty);
}

std::string FlagChoices() {
    std::string text;
    for (const FlagInfo& flag : kFlagTable) text += (text.empty() ? "" : ", ") + Spellings(flag);
    return text;
}

// The words around the commands and options that the parser lists itself.
std::string ProgramDescription() {
    return "Shows and sets the two flags of the four corps in the unit files UNIT0.DAT to UNIT4.DAT\n"
           "of Dragonknight4, as the Velmoria window does, and puts back what a save replaced.";
}

// How a help ends: the words a change is made of, where changes are read, then what every
// command shares.
std::string Footer(bool changes) {
    const std::string shared =
        "Every save (of set, restore or the window) first keeps the content it replaces in the folder\n" +
        std::string(kBackupFolder) +
        " beside the unit files, as UNITn-YYYYMMDD-HHMMSS.DAT.\n"
        "\n"
        "Exit status: 0 when everything asked was done, 1 when a note or backup could not be\n"
        "read or written or a restore was refused, 2 for a wrong command line.";
    if (!changes) return shared;
    return "CORPS: " + CorpsChoices() + "\n" + "FLAG:  " + FlagChoices() + "\n\n" + shared;
}

void AddCommand(CLI::App& app, const CommandInfo& info, Arguments& arguments) {
    CLI::App& command = *app.add_subcommand(std::string(info.name), std::string(info.description));
    command.fallthrough();  // --version after the command
    command.footer(Footer(info.changes));
    AddDirectory(command, arguments);
    AddNote(command, arguments, info.oneNote);
    if (info.json) command.add_flag("--json", arguments.json, "as JSON")->disable_flag_override();
    if (info.changes) AddChanges(command, arguments);
    if (info.from) AddBackupName(command, arguments);
}

// The whole grammar, storing what it reads in `arguments`.
void DefineCommandLine(CLI::App& app, Arguments& arguments) {
    app.description(ProgramDescription());
    app.footer(Footer(true));
    // On its own, --help shows every command with its options; after a command, that command alone.
    // Each command takes the flag over from the program as it is added.
    app.set_help_flag();
    app.set_help_all_flag("-h,--help", "Print this help message and exit");
    app.set_version_flag("--version", std::string(kProgramName) + " " + VELMORIA_VERSION_TEXT);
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
    } catch (const CLI::ParseError& error) {
        return UsageError{error.what()};
    }
    const std::vector<CLI::App*> given = app.get_subcommands();
    if (given.empty()) return UsageError{"no command given (" + Choices(kCommands, &CommandInfo::name) + ")"};
    arguments.command = std::ranges::find(kCommands, given.front()->get_name(), &CommandInfo::name)->command;
    return arguments;
}

}  // namespace velmoria::cli
