/*
 * Edits a note's flags inside EditSlot's callback and prints the state captured there once the
 * save has succeeded.
 */
#include "SetCommand.h"

#include <array>
#include <optional>

#include "KeptMessage.h"
#include "NoteFile.h"
#include "PlainReport.h"

namespace velmoria::cli {
namespace {

void ApplyChanges(UnitImage& image, std::span<const FlagChange> changes) {
    std::array<CorpsFlags, kAllCorps.size()> shown{};
    for (Corps corps : kAllCorps) shown[CorpsIndex(corps)] = ReadCorpsFlags(image, corps);
    for (const FlagChange& change : changes) {
        for (Corps corps : kAllCorps) {
            // A change that names no corps applies to all of them. Changes run in the order given,
            // so the last one for the same flag and corps wins.
            if (change.corps && *change.corps != corps) continue;
            shown[CorpsIndex(corps)].*FlagTable(change.flag).member = change.on;
        }
    }
    // Every corps is written, even one that no change touched, with the flags that were read from
    // it above.
    for (Corps corps : kAllCorps) ApplyCorpsFlags(image, corps, shown[CorpsIndex(corps)]);
}

}  // namespace

ExitStatus RunSet(const Arguments& arguments, const std::string& directory, const Streams& streams, FileSystem& fs) {
    const NoteSlot note = arguments.note.value();
    KeptMessage message;
    std::optional<NoteReport> saved;
    const auto edit = [&](UnitImage& image) {
        ApplyChanges(image, arguments.changes);
        // Captured after the changes, so the table shows the edited image and not the one that was
        // loaded.
        saved = ReportOf(note, NoteFileName(note), image);
    };
    if (!EditSlot(directory, note, edit, message.Sink(), fs)) {
        streams.Report(message.text);
        return kNoteFailed;
    }
    streams.out << PlainReport(*saved);
    return kDone;
}

}  // namespace velmoria::cli
