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
#include "CliTexts.h"
#include "FileError.h"
#include "Notes.h"
#include "Reports.h"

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
    // A message of the core's, with the command line's own word on what to do where the core leaves
    // that to the program.
    void Report(const NoteMessage& message) const {
        if (message.problem != NoteProblem::ChangedOnDisk) return Report(message.text);
        Report(message.text + std::string(texts::kChangedOnDiskAdvice));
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

// The report of what was read, or of why it could not be.
NoteReport ReportOfRead(NoteSlot note, std::string file, const NoteResult<UnitImage>& read) {
    return read ? ReportOf(note, std::move(file), *read) : FailedReport(note, std::move(file), read.message().text);
}

// The note, or why it cannot be shown: a read that fails after the open is that note's failure,
// reported in its place as a missing file is, so that the notes before and after it are shown.
NoteResult<UnitImage> LoadToShow(Notes& notes, NoteSlot note) {
    const auto load = [&] { return notes.Load(note); };
    return FileErrorSaid(load, ReadFailedMessage);
}

// Reads each note asked for and shows its corps; a note that cannot be read is reported and the
// others are still shown. A folder that cannot be entered fails every note, each with its report.
ExitStatus RunShow(const Arguments& arguments, NoteResult<Notes>& notes, const Streams& streams) {
    std::vector<NoteReport> reports;
    for (NoteSlot note : NotesAsked(arguments)) {
        const NoteResult<UnitImage> read = notes ? LoadToShow(*notes, note) : NoteResult<UnitImage>(notes.message());
        reports.push_back(ReportOfRead(note, NoteFileName(note), read));
    }
    return ShowReports(reports, "notes", arguments.json, streams);
}

// How a command that wrote ends: done, or written with `unconfirmed` saying that the system could not
// confirm it on disk, a case of its own, as running the command again could undo a restore.
ExitStatus Finished(const std::optional<NoteMessage>& unconfirmed, const Streams& streams) {
    if (!unconfirmed) return kDone;
    streams.Report(*unconfirmed);
    return kUnconfirmed;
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
ExitStatus RunSet(const Arguments& arguments, Notes& notes, const Streams& streams) {
    const NoteSlot note = arguments.note.value();
    const auto edit = [&arguments](UnitImage& image) { ApplyChanges(image, arguments.changes); };
    const NoteResult<Edited> saved = notes.Edit(note, edit);
    if (!saved) {
        streams.Report(saved.message());
        return kNoteFailed;
    }
    streams.out << PlainReport(ReportOf(note, NoteFileName(note), saved->content));
    return Finished(saved->unconfirmed, streams);
}

// Each note's backups, oldest first, each read once and compared with the note's file; nothing
// when the backup folder cannot be read, which is reported. Why a note's file could not be read is
// added to `noteProblems`.
std::optional<std::vector<BackupReport>> ReadBackups(const Arguments& arguments, Notes& notes, const Streams& streams,
                                                     std::vector<std::string>& noteProblems) {
    std::vector<BackupReport> reports;
    for (NoteSlot note : NotesAsked(arguments)) {
        const NoteResult<NoteBackups> compared = notes.CompareBackups(note);
        if (!compared) {
            streams.Report(compared.message());
            return std::nullopt;
        }
        if (compared->noteUnreadable) noteProblems.push_back(compared->noteUnreadable->text);
        for (auto entry = compared->backups.rbegin(); entry != compared->backups.rend(); ++entry) {
            const BackupFile& backup = entry->backup;
            reports.push_back({ReportOfRead(backup.slot, backup.name, entry->content), entry->difference});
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
ExitStatus RunBackups(const Arguments& arguments, Notes& notes, const Streams& streams) {
    std::vector<std::string> noteProblems;
    const std::optional<std::vector<BackupReport>> reports = ReadBackups(arguments, notes, streams, noteProblems);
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
ExitStatus RunRestore(const Arguments& arguments, Notes& notes, const Streams& streams) {
    const NoteSlot note = arguments.note.value();
    const NoteResult<Restored> restored = notes.Restore(note, arguments.backupName);
    if (!restored) {
        streams.Report(restored.message());
        return kNoteFailed;
    }
    streams.out << RestoredText(note, *restored) << '\n';
    streams.out << PlainReport(ReportOf(note, NoteFileName(note), restored->content));
    return Finished(restored->unconfirmed, streams);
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

ExitStatus RunCommand(const Arguments& arguments, const Streams& streams, const Environment& environment) {
    NoteResult<Notes> notes = Notes::Open(environment, AbsoluteFolder(arguments.directory));
    // Show gives each note its report, that of a folder that cannot be entered too; the others say it once.
    if (!notes && arguments.command != Command::Show) {
        streams.Report(notes.message());
        return kNoteFailed;
    }
    switch (arguments.command) {
        case Command::Show:
            return RunShow(arguments, notes, streams);
        case Command::Set:
            return RunSet(arguments, *notes, streams);
        case Command::Backups:
            return RunBackups(arguments, *notes, streams);
        case Command::Restore:
            return RunRestore(arguments, *notes, streams);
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

int ParseAndRun(std::span<const std::string> words, const Streams& streams, const Environment& environment) {
    const std::variant<Arguments, UsageError, Answered> parsed = ParseArguments(words, streams.out);
    if (const auto* answered = std::get_if<Answered>(&parsed)) return answered->status;
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        streams.Report(usage->message + " " + texts::TryHelp(kProgramName));
        return kUsageError;
    }
    return RunCommand(std::get<Arguments>(parsed), streams, environment);
}

}  // namespace

// Whatever is thrown ends in one line and a status the help lists, never in terminate.
int Run(std::span<const std::string> words, std::ostream& out, std::ostream& err, const Environment& environment) {
    const Streams streams{out, err};
    try {
        return ParseAndRun(words, streams, environment);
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
