// What the commands say about a note: the report itself, and its two forms, a table for a terminal
// and JSON.
#include "Reports.h"

#include <nlohmann/json.hpp>

#include "CliTexts.h"
#include "TextTable.h"

namespace velmoria::cli {
namespace {

using namespace texts;

// The cells have to come in the same order as in CorpsRow, since AlignColumns matches them by
// position alone.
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

// Members in the order they are added, as the window and `show` list them.
using Json = nlohmann::ordered_json;

Json CorpsObject(const CorpsState& state) {
    Json json = Json::object();
    // The member pointer in each table entry picks the field, so the JSON keys and the plain
    // table's columns follow one list.
    for (const FlagInfo& flag : kFlagTable) json[std::string(flag.key)] = state.flags.*flag.member;
    json["uniform"] = state.uniform;
    return json;
}

Json CorpsMap(const NoteReport& report) {
    Json json = Json::object();
    for (Corps corps : kAllCorps) {
        json[std::string(CorpsTable(corps).key)] = CorpsObject(report.corps->at(CorpsIndex(corps)));
    }
    return json;
}

Json NoteObject(const NoteReport& report) {
    // A braced list of pairs that each start with a string becomes a JSON object, not an array of
    // arrays.
    Json json = {{"note", report.note}, {"file", report.file}};
    // An entry has either "corps" or "error", never both, so a reader can tell a failed note by
    // which key is present.
    if (report.corps) {
        json["corps"] = CorpsMap(report);
    } else {
        json["error"] = report.error;
    }
    return json;
}

Json DifferenceObject(const std::optional<BackupDifference>& difference) {
    // nullptr converts to JSON null, so "difference" stays in the entry even when there was
    // nothing to compare with.
    if (!difference) return nullptr;
    Json corps = Json::array();
    for (Corps differing : difference->corps) corps.push_back(std::string(CorpsTable(differing).key));
    return {{"usable", difference->usable}, {"corps", corps}, {"otherBytes", difference->otherBytes}};
}

// A folder name is whatever bytes the user typed: malformed UTF-8 becomes U+FFFD, not an exception.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

NoteReport ReportOf(NoteSlot note, std::string file, const UnitImage& image) {
    std::array<CorpsState, kAllCorps.size()> states{};
    for (Corps corps : kAllCorps) {
        // Stored by CorpsIndex, the index that CorpsMap and PlainReport use to read the states
        // back; the two values fill `flags` and `uniform` in that order.
        states[CorpsIndex(corps)] = {ReadCorpsFlags(image, corps), CorpsFlagsUniform(image, corps)};
    }
    return {note, std::move(file), states, {}};
}

NoteReport FailedReport(NoteSlot note, std::string file, std::string message) {
    // The empty optional is what marks the failure; the other functions test `corps`, not whether
    // `error` has text.
    return {note, std::move(file), std::nullopt, std::move(message)};
}

// Only for a report that holds its corps, as the optional is dereferenced without a check.
std::string PlainReport(const NoteReport& report) {
    std::vector<TextRow> rows{HeadingRow()};
    for (Corps corps : kAllCorps) rows.push_back(CorpsRow(corps, report.corps->at(CorpsIndex(corps))));
    return NoteTitle(report.note, report.file) + "\n" + AlignColumns(rows, "  ");
}

std::string JsonReport(std::string_view list, std::span<const NoteReport> reports) {
    Json entries = Json::array();
    for (const NoteReport& report : reports) entries.push_back(NoteObject(report));
    return Dump({{list, entries}});
}

std::string BackupTable(std::span<const BackupReport> reports) {
    std::vector<TextRow> rows{
        {std::string(kNoteHeading), std::string(kBackupHeading), std::string(kDifferenceHeading)}};
    for (const BackupReport& report : reports) {
        TextRow row{std::to_string(report.backup.note), report.backup.file};
        // Without a difference the row has just two cells. AlignColumns accepts rows of unequal
        // length and does not pad a row's last cell, so the line simply ends after the backup's
        // name.
        if (report.difference) row.push_back(DifferenceText(*report.difference));
        rows.push_back(std::move(row));
    }
    return AlignColumns(rows, "");
}

std::string JsonBackups(std::span<const BackupReport> reports) {
    Json entries = Json::array();
    for (const BackupReport& report : reports) {
        Json entry = NoteObject(report.backup);
        // Added to the finished note object, so it comes last in the ordered output, and a backup
        // that could not be read carries it beside its "error".
        entry["difference"] = DifferenceObject(report.difference);
        entries.push_back(std::move(entry));
    }
    return Dump({{"backups", entries}});
}

}  // namespace velmoria::cli
