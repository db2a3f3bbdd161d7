/*
 * Puts a backup back with RestoreSlot, reads the note again with LoadSlot and prints the result.
 * Both calls report into the same kept message.
 */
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
    // The sink keeps a pointer to `message`, which therefore has to outlive both calls.
    const MessageSink sink = message.Sink();
    const std::optional<Restored> restored = RestoreSlot(directory, note, arguments.backupName, sink, fs);
    UnitImage image{};
    // The reload runs only after a successful restore, so the table shows what was read back from
    // the file; if either step fails, the status is kNoteFailed.
    if (!restored || !LoadSlot(directory, note, image, sink, fs)) {
        streams.Report(message.text);
        return kNoteFailed;
    }
    if (restored->changed) {
        streams.out << restored->backup << " を " << NoteFileName(note) << " に戻しました.\n";
    } else {
        streams.out << NoteFileName(note) << " はすでに " << restored->backup
                    << " と同じ内容です. 何も書き込んでいません.\n";
    }
    streams.out << PlainReport(ReportOf(note, NoteFileName(note), image));
    return kDone;
}

}  // namespace velmoria::cli
