#include "RestoreCommand.h"

#include "Backups.h"
#include "NoteFile.h"
#include "PlainReport.h"

namespace velmoria::cli {

ExitStatus RunRestore(const Arguments& arguments, const std::string& directory, const Streams& streams,
                      FileSystem& fs) {
    const NoteSlot note = arguments.note.value();
    std::string message;
    const MessageSink sink = [&](const NoteMessage& m) { message = m.text; };
    UnitImage restored{};
    const bool done = RestoreSlot(directory, note, arguments.backupName, sink, fs) &&
                      LoadSlot(directory, note, restored, sink, fs);
    if (!done) {
        streams.Report(message);
        return kNoteFailed;
    }
    streams.out << PlainReport(ReportOf(note, NoteFileName(note), restored));
    return kDone;
}

}  // namespace velmoria::cli
