#include "JsonReport.h"

#include <nlohmann/json.hpp>

namespace velmoria::cli {
namespace {

// Members in the order they are added, as the window and `show` list them.
using Json = nlohmann::ordered_json;

Json CorpsObject(const CorpsState& state) {
    Json json = Json::object();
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
    Json json = {{"note", report.note}, {"file", report.file}};
    if (report.corps) {
        json["corps"] = CorpsMap(report);
    } else {
        json["error"] = report.error;
    }
    return json;
}

}  // namespace

std::string JsonReport(std::string_view list, std::span<const NoteReport> reports) {
    Json entries = Json::array();
    for (const NoteReport& report : reports) entries.push_back(NoteObject(report));
    // A folder name is whatever bytes the user typed: malformed UTF-8 becomes U+FFFD, not an exception.
    return Json{{list, entries}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace velmoria::cli
