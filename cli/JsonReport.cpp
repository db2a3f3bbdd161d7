#include "JsonReport.h"

#include "Json.h"

namespace velmoria::cli {
namespace {

std::string_view JsonBool(bool value) { return value ? "true" : "false"; }

std::string CorpsObject(const CorpsState& state) {
    std::string json = "{";
    for (const FlagInfo& flag : kFlagTable) {
        json += JsonString(flag.key) + ":" + std::string(JsonBool(state.flags.*flag.member)) + ",";
    }
    return json + "\"uniform\":" + std::string(JsonBool(state.uniform)) + "}";
}

std::string CorpsMap(const NoteReport& report) {
    std::string json = "{";
    for (Corps corps : kAllCorps) {
        if (corps != kAllCorps.front()) json += ",";
        json += JsonString(CorpsTable(corps).key) + ":" + CorpsObject(report.corps->at(CorpsIndex(corps)));
    }
    return json + "}";
}

std::string NoteObject(const NoteReport& report) {
    std::string json = "{\"note\":" + std::to_string(report.note) + ",\"file\":" + JsonString(report.file) + ",";
    json += report.corps ? "\"corps\":" + CorpsMap(report) : "\"error\":" + JsonString(report.error);
    return json + "}";
}

}  // namespace

std::string JsonReport(std::span<const NoteReport> reports) {
    std::string json = "{\"notes\":[";
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (i > 0) json += ",";
        json += NoteObject(reports[i]);
    }
    return json + "]}";
}

}  // namespace velmoria::cli
