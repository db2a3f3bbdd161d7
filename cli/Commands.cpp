// The commands: show, set, backups and restore on the core, and the run of one command line.
#include "Commands.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "Arguments.h"
#include "BackupDifference.h"
#include "Backups.h"
#include "CliTexts.h"
#include "FileError.h"
#include "NoteFile.h"
#include "Reports.h"
#include "Restore.h"

namespace velmoria::cli {
namespace {

// Where a command writes: its results to `out`, problems to `err`, both UTF-8.
struct Streams {
    std::ostream& out;
    std::ostream& err;

    // One problem on `err`, after everything written to `out` so far, so that a terminal shows
    // them in the order they happened.
    void Report(std::string_view text) const {
        out.flush();
        err << kProgramName << ": " << text << '\n';
        err.flush();
    }
};

// What the core said about a note, kept so that the command can report it once the call returns.
struct KeptMessage {
    std::string text;

    MessageSink Sink() {
        return [this](const NoteMessage& message) { text = message.text; };
    }
};

// Reports the problems of the reports that could not be read, each text once: a folder that cannot
// be entered fails every note in the same words.
class ProblemReporter {
public:
    explicit ProblemReporter(const Streams& streams) : streams_(streams) {}
    void operator()(const NoteReport& report) {
        if (said_.insert(report.error).second) streams_.Report(report.error);
    }

private:
    const Streams& streams_;
    std::set<std::string> said_;
};

void ShowPlain(const std::vector<NoteReport>& reports, const Streams& streams) {
    ProblemReporter reportProblem(streams);
    bool first = true;
    for (const NoteReport& report : reports) {
        if (!report.corps) {
            reportProblem(report);
            continue;
        }
        if (!first) streams.out << '\n';
        first = false;
        streams.out << PlainReport(report);
    }
}

void ShowJson(const std::vector<NoteReport>& reports, std::string_view list, const Streams& streams) {
    streams.out << JsonReport(list, reports) << '\n';
    ProblemReporter reportProblem(streams);
    for (const NoteReport& report : reports) {
        if (!report.corps) reportProblem(report);
    }
}

// Writes the reports as tables or, with `json`, as {"LIST":[...]}; each one that could not be read
// is reported on the error stream. Done only when every one was read.
ExitStatus ShowReports(const std::vector<NoteReport>& reports, std::string_view list, bool json,
                       const Streams& streams) {
    if (json) {
        ShowJson(reports, list, streams);
    } else {
        ShowPlain(reports, streams);
    }
    const bool allRead = std::ranges::all_of(reports, [](const NoteReport& r) { return r.corps.has_value(); });
    return allRead ? kDone : kNoteFailed;
}

std::vector<NoteSlot> NotesAsked(const Arguments& arguments) {
    if (arguments.note) return {*arguments.note};
    std::vector<NoteSlot> notes;
    for (NoteSlot note = kFirstNote; note <= kLastNote; ++note) notes.push_back(note);
    return notes;
}

NoteReport LoadNoteReport(const std::string& directory, NoteSlot note, FileSystem& fs) {
    KeptMessage message;
    UnitImage image{};
    const bool read = LoadSlot(directory, note, image, message.Sink(), fs);
    std::string file = NoteFileName(note);
    return read ? ReportOf(note, std::move(file), image) : FailedReport(note, std::move(file), std::move(message.text));
}

// Reads each note asked for and shows its corps; a note that cannot be read is reported and the
// others are still shown.
ExitStatus RunShow(const Arguments& arguments, const std::string& directory, const Streams& streams, FileSystem& fs) {
    std::vector<NoteReport> reports;
    for (NoteSlot note : NotesAsked(arguments)) reports.push_back(LoadNoteReport(directory, note, fs));
    return ShowReports(reports, "notes", arguments.json, streams);
}

void ApplyChanges(UnitImage& image, std::span<const FlagChange> changes) {
    CorpsFlagSet shown = ReadShownFlags(image);
    for (const FlagChange& change : changes) {
        for (Corps corps : kAllCorps) {
            if (change.corps && *change.corps != corps) continue;
            shown[CorpsIndex(corps)].*FlagTable(change.flag).member = change.on;
        }
    }
    WriteShownFlags(image, shown);
}

// Does what the window's change command does after the named check boxes were toggled: each
// corps's flags as shown, with the changes, written into every unit of the corps, then a safe
// save. The note is held from its read to the swap; a note that cannot be read is left untouched.
ExitStatus RunSet(const Arguments& arguments, const std::string& directory, const Streams& streams, FileSystem& fs) {
    const NoteSlot note = arguments.note.value();
    KeptMessage message;
    std::optional<NoteReport> saved;
    const auto edit = [&](UnitImage& image) {
        ApplyChanges(image, arguments.changes);
        saved = ReportOf(note, NoteFileName(note), image);
    };
    if (!EditSlot(directory, note, edit, message.Sink(), fs)) {
        streams.Report(message.text);
        return kNoteFailed;
    }
    streams.out << PlainReport(*saved);
    return kDone;
}

NoteReport ReadOne(const std::string& directory, const BackupFile& backup, FileSystem& fs) {
    KeptMessage message;
    UnitImage image{};
    const bool read = ReadBackup(directory, backup, image, message.Sink(), fs);
    return read ? ReportOf(backup.slot, backup.name, image)
                : FailedReport(backup.slot, backup.name, std::move(message.text));
}

// Each note's backups, oldest first, read and compared with the note's file; nothing when the
// backup folder cannot be read, which is reported. Why a note's file could not be read is added to
// `noteProblems`.
std::optional<std::vector<BackupReport>> ReadBackups(const Arguments& arguments, const std::string& directory,
                                                     const Streams& streams, FileSystem& fs,
                                                     std::vector<std::string>& noteProblems) {
    std::vector<BackupReport> reports;
    for (NoteSlot note : NotesAsked(arguments)) {
        KeptMessage message;
        const std::optional<NoteBackups> compared = CompareBackups(directory, note, message.Sink(), fs);
        if (!compared) {
            streams.Report(message.text);
            return std::nullopt;
        }
        if (compared->noteUnreadable) noteProblems.push_back(compared->noteUnreadable->text);
        for (auto entry = compared->backups.rbegin(); entry != compared->backups.rend(); ++entry) {
            reports.push_back({ReadOne(directory, entry->backup, fs), entry->difference});
        }
    }
    return reports;
}

// The table of backups, then each readable backup's corps as show gives them.
void ShowBackupsPlain(const std::vector<BackupReport>& reports, const Streams& streams) {
    streams.out << BackupTable(reports);
    ProblemReporter reportProblem(streams);
    for (const BackupReport& report : reports) {
        if (!report.backup.corps) {
            reportProblem(report.backup);
            continue;
        }
        streams.out << '\n' << PlainReport(report.backup);
    }
}

// Lists each note's backups (or one note's), oldest first, each with how it differs from the note's
// file now and with its corps as show gives them. A backup that cannot be read is reported as show
// reports an unreadable note, and so is a note's file that cannot be read: its backups are listed
// all the same, without their difference.
ExitStatus RunBackups(const Arguments& arguments, const std::string& directory, const Streams& streams,
                      FileSystem& fs) {
    std::vector<std::string> noteProblems;
    const std::optional<std::vector<BackupReport>> reports =
        ReadBackups(arguments, directory, streams, fs, noteProblems);
    if (!reports) return kNoteFailed;
    if (reports->empty() && !arguments.json) {
        streams.out << kNoBackupsText << '\n';
        return kDone;
    }
    if (arguments.json) {
        streams.out << JsonBackups(*reports) << '\n';
        ProblemReporter reportProblem(streams);
        for (const BackupReport& report : *reports) {
            if (!report.backup.corps) reportProblem(report.backup);
        }
    } else {
        ShowBackupsPlain(*reports, streams);
    }
    for (const std::string& problem : noteProblems) streams.Report(problem);
    const bool allRead =
        std::ranges::all_of(*reports, [](const BackupReport& r) { return r.backup.corps.has_value(); });
    return allRead && noteProblems.empty() ? kDone : kNoteFailed;
}

// Puts the newest backup of the note that differs from it (or the named one) back through the
// core's safe save, which backs up the content it replaces first; says which backup it put back,
// then shows the note as it now is, as set does: from what the restore put in, as the file is not
// read again, so that another program that opens it right after cannot make a restore that
// happened look failed, and run again, undone.
ExitStatus RunRestore(const Arguments& arguments, const std::string& directory, const Streams& streams,
                      FileSystem& fs) {
    const NoteSlot note = arguments.note.value();
    KeptMessage message;
    const std::optional<Restored> restored = RestoreSlot(directory, note, arguments.backupName, message.Sink(), fs);
    if (!restored) {
        streams.Report(message.text);
        return kNoteFailed;
    }
    streams.out << RestoredText(note, *restored) << '\n';
    streams.out << PlainReport(ReportOf(note, NoteFileName(note), restored->content));
    return kDone;
}

// The folder as its messages name it: whole, so that a report says where, wherever the command ran.
std::string AbsoluteFolder(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(std::u8string(folder.begin(), folder.end())), error);
    if (error) return folder;
    const std::u8string text = absolute.u8string();
    return {text.begin(), text.end()};
}

ExitStatus RunCommand(const Arguments& arguments, const Streams& streams, FileSystem& fs) {
    switch (arguments.command) {
        case Command::Show:
            return RunShow(arguments, AbsoluteFolder(arguments.directory), streams, fs);
        case Command::Set:
            return RunSet(arguments, AbsoluteFolder(arguments.directory), streams, fs);
        case Command::Backups:
            return RunBackups(arguments, AbsoluteFolder(arguments.directory), streams, fs);
        case Command::Restore:
            return RunRestore(arguments, AbsoluteFolder(arguments.directory), streams, fs);
    }
    return kUsageError;
}

// What an exception says of itself, on one line.
std::string OneLine(std::string_view text) {
    std::string line(text);
    const auto lineEnd = [](char c) { return c == '\n' || c == '\r'; };
    std::ranges::replace_if(line, lineEnd, ' ');
    return line;
}

int ParseAndRun(std::span<const std::string> words, const Streams& streams, FileSystem& fs) {
    const std::variant<Arguments, UsageError, Answered> parsed = ParseArguments(words, streams.out);
    if (const auto* answered = std::get_if<Answered>(&parsed)) return answered->status;
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        streams.Report(usage->message);
        streams.err << texts::TryHelp(kProgramName) << '\n';
        return kUsageError;
    }
    return RunCommand(std::get<Arguments>(parsed), streams, fs);
}

}  // namespace

// Whatever is thrown ends in one line and a status the help lists, never in terminate.
int Run(std::span<const std::string> words, std::ostream& out, std::ostream& err, FileSystem& fs) {
    const Streams streams{out, err};
    try {
        return ParseAndRun(words, streams, fs);
    } catch (const FileError& error) {
        streams.Report(DescribeFileError(error));
        return kNoteFailed;
    } catch (const std::exception& error) {
        streams.Report(texts::UnexpectedError(OneLine(error.what())));
    } catch (...) {
        streams.Report(texts::UnexpectedError({}));
    }
    return kUnexpectedError;
}

}  // namespace velmoria::cli
