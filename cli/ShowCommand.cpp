/*
 * Reads the notes asked for into reports, then prints them as tables or JSON. Reading finishes
 * before any output starts, and a failed note becomes a report with an error, so it does not stop
 * the others. ShowReports works on finished reports and takes the name of the JSON list, here
 * "notes".
 */
#include "ShowCommand.h"

#include <algorithm>
#include <vector>

#include "JsonReport.h"
#include "KeptMessage.h"
#include "NoteFile.h"
#include "PlainReport.h"

namespace velmoria::cli {
namespace {

std::vector<NoteSlot> NotesAsked(const Arguments& arguments) {
    if (arguments.note) return {*arguments.note};
    std::vector<NoteSlot> notes;
    for (NoteSlot note = kFirstNote; note <= kLastNote; ++note) notes.push_back(note);
    return notes;
}

NoteReport ReadNote(const std::string& directory, NoteSlot note, FileSystem& fs) {
    KeptMessage message;
    UnitImage image{};
    const bool read = LoadSlot(directory, note, image, message.Sink(), fs);
    std::string file = NoteFileName(note);
    // The message text is filled in by LoadSlot through the sink, so it can be moved out only
    // after that call has returned.
    return read ? ReportOf(note, std::move(file), image) : FailedReport(note, std::move(file), std::move(message.text));
}

void ShowPlain(const std::vector<NoteReport>& reports, const Streams& streams) {
    bool first = true;
    for (const NoteReport& report : reports) {
        if (!report.corps) {
            streams.Report(report.error);
            continue;
        }
        if (!first) streams.out << '\n';
        // Cleared only once a table is printed, so the blank line separates tables: if the first
        // note fails and the second is read, the output still starts without one.
        first = false;
        streams.out << PlainReport(report);
    }
}

void ShowJson(const std::vector<NoteReport>& reports, std::string_view list, const Streams& streams) {
    // The document goes out whole before the errors, which also appear inside it as "error"
    // members; the error stream repeats them for a person reading along.
    streams.out << JsonReport(list, reports) << '\n';
    for (const NoteReport& report : reports) {
        if (!report.corps) streams.Report(report.error);
    }
}

}  // namespace

ExitStatus RunShow(const Arguments& arguments, const std::string& directory, const Streams& streams, FileSystem& fs) {
    std::vector<NoteReport> reports;
    for (NoteSlot note : NotesAsked(arguments)) reports.push_back(ReadNote(directory, note, fs));
    return ShowReports(reports, "notes", arguments.json, streams);
}

ExitStatus ShowReports(const std::vector<NoteReport>& reports, std::string_view list, bool json,
                       const Streams& streams) {
    if (json) {
        ShowJson(reports, list, streams);
    } else {
        ShowPlain(reports, streams);
    }
    // One failed report is enough for kNoteFailed, even though the others were shown. An empty
    // list counts as all read and gives kDone.
    const bool allRead = std::ranges::all_of(reports, [](const NoteReport& r) { return r.corps.has_value(); });
    return allRead ? kDone : kNoteFailed;
}

}  // namespace velmoria::cli
