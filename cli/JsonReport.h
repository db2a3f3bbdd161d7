#pragma once

#include <span>
#include <string>
#include <string_view>

#include "NoteReport.h"

namespace velmoria::cli {

// {"LIST":[...]} on one line, each note or backup with its "corps" or, when it could not be read,
// its "error".
std::string JsonReport(std::string_view list, std::span<const NoteReport> reports);

}  // namespace velmoria::cli
