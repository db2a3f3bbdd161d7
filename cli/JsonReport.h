#pragma once

#include <span>
#include <string>

#include "NoteReport.h"

namespace velmoria::cli {

// {"notes":[...]} on one line, each note with its "corps" or, when it could not be read, its "error".
std::string JsonReport(std::span<const NoteReport> reports);

}  // namespace velmoria::cli
