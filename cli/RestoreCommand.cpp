#include "RestoreCommand.h"

#include "Backups.h"
#include "KeptMessage.h"
#include "NoteFile.h"
#include "PlainReport.h"

namespace velmoria::cli {

ExitStatus RunRestore(const Arguments& arguments, const std::string& directory, const Streams& streams,
                      FileSystem& fs) {
    const NoteSlot note = arguments.note.value();
    KeptMessage message;
    const MessageSink sink = message.Sink();
    UnitImage restored{};
    const bool done =
        RestoreSlot(directory, note, arguments.backupName, sink, fs) && LoadSlot(directory, note, restored, sink, fs);
    if (!done) {
        streams.Report(message.text);
        return kNoteFailed;
    }
    streams.out << PlainReport(ReportOf(note, NoteFileName(note), restored));
    return kDone;
}

}  // namespace velmoria::cli
