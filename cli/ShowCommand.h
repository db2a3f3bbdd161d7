#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Arguments.h"
#include "FileSystem.h"
#include "NoteReport.h"
#include "Streams.h"

namespace velmoria::cli {

// Reads each note asked for and shows its corps; a note that cannot be read is reported and the
// others are still shown. `directory` is absolute, as every note's read makes it current anew.
ExitStatus RunShow(const Arguments& arguments, const std::string& directory, const Streams& streams, FileSystem& fs);

// Writes the reports as tables or, with `json`, as {"LIST":[...]}; each one that could not be read
// is reported on the error stream. Done only when every one was read.
ExitStatus ShowReports(const std::vector<NoteReport>& reports, std::string_view list, bool json,
                       const Streams& streams);

}  // namespace velmoria::cli
