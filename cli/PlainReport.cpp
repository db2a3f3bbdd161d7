/*
 * Lays a note out as a title line and an aligned table with one row per corps. The heading and the
 * corps rows both walk kFlagTable, which keeps each flag under its own caption.
 */
#include "PlainReport.h"

#include "TextTable.h"

namespace velmoria::cli {
namespace {

constexpr std::string_view kCorpsHeading = "部隊";
constexpr std::string_view kUniformHeading = "全ユニット一致";
constexpr std::string_view kSet = "✓";
constexpr std::string_view kClear = "-";
constexpr std::string_view kUniform = "✓";
constexpr std::string_view kMixed = "✗";

TextRow HeadingRow() {
    TextRow row{std::string(kCorpsHeading)};
    for (const FlagInfo& flag : kFlagTable) row.emplace_back(flag.caption);
    row.emplace_back(kUniformHeading);
    return row;
}

TextRow CorpsRow(Corps corps, const CorpsState& state) {
    TextRow row{std::string(CorpsTable(corps).caption)};
    for (const FlagInfo& flag : kFlagTable) row.emplace_back(state.flags.*flag.member ? kSet : kClear);
    row.emplace_back(state.uniform ? kUniform : kMixed);
    return row;
}

}  // namespace

// The report must hold its corps: the optional is dereferenced without a check, so a caller has to
// test `report.corps` first, as a failed report has none.
std::string PlainReport(const NoteReport& report) {
    std::vector<TextRow> rows{HeadingRow()};
    for (Corps corps : kAllCorps) rows.push_back(CorpsRow(corps, report.corps->at(CorpsIndex(corps))));
    return "ノート " + std::to_string(report.note) + ": " + report.file + "\n" + AlignColumns(rows, "  ");
}

}  // namespace velmoria::cli
