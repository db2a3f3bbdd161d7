#include "NoteReport.h"


namespace velmoria::cli {

NoteReport ReportOf(NoteSlot note, const UnitImage& image) {
    std::array<CorpsState, kAllCorps.size()> states{};
    for (Corps corps : kAllCorps) {
        states[CorpsIndex(corps)] = {ReadCorpsFlags(image, corps), CorpsFlagsUniform(image, corps)};
    }
    return {note, NoteFileName(note), states, {}};
}

NoteReport FailedReport(NoteSlot note, std::string message) {
    return {note, NoteFileName(note), std::nullopt, std::move(message)};
}

}  // namespace velmoria::cli
