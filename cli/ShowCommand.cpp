#include "ShowCommand.h"

#include <algorithm>
#include <vector>

#include "JsonReport.h"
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
    std::string message;
    UnitImage image{};
    const bool read = LoadSlot(directory, note, image, [&](const NoteMessage& m) { message = m.text; }, fs);
    return read ? ReportOf(note, image) : FailedReport(note, std::move(message));
}

void ShowPlain(const std::vector<NoteReport>& reports, const Streams& streams) {
    bool first = true;
    for (const NoteReport& report : reports) {
        if (!report.corps) {
            streams.Report(report.error);
            continue;
        }
        if (!first) streams.out << '\n';
        first = false;
        streams.out << PlainReport(report);
    }
}

void ShowJson(const std::vector<NoteReport>& reports, const Streams& streams) {
    streams.out << JsonReport(reports) << '\n';
    for (const NoteReport& report : reports) {
        if (!report.corps) streams.Report(report.error);
    }
}

}  // namespace

ExitStatus RunShow(const Arguments& arguments, const std::string& directory, const Streams& streams,
                   FileSystem& fs) {
    std::vector<NoteReport> reports;
    for (NoteSlot note : NotesAsked(arguments)) reports.push_back(ReadNote(directory, note, fs));
    if (arguments.json) {
        ShowJson(reports, streams);
    } else {
        ShowPlain(reports, streams);
    }
    const bool allRead = std::ranges::all_of(reports, [](const NoteReport& r) { return r.corps.has_value(); });
    return allRead ? kDone : kNoteFailed;
}

}  // namespace velmoria::cli
