/*
 * Builds the two kinds of NoteReport: one with the state of each corps read from an image, and one
 * with only a message, whose empty `corps` marks the failure.
 */
#include "NoteReport.h"

namespace velmoria::cli {

NoteReport ReportOf(NoteSlot note, std::string file, const UnitImage& image) {
    std::array<CorpsState, kAllCorps.size()> states{};
    for (Corps corps : kAllCorps) {
        states[CorpsIndex(corps)] = {ReadCorpsFlags(image, corps), CorpsFlagsUniform(image, corps)};
    }
    return {note, std::move(file), states, {}};
}

NoteReport FailedReport(NoteSlot note, std::string file, std::string message) {
    return {note, std::move(file), std::nullopt, std::move(message)};
}

}  // namespace velmoria::cli
