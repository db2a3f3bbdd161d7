#pragma once

#include <string>

#include "NoteReport.h"

namespace velmoria::cli {

// A note that was read, as a heading and a small table in the window's words, for a terminal.
std::string PlainReport(const NoteReport& report);

}  // namespace velmoria::cli
