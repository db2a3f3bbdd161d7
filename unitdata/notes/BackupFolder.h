#pragma once

#include <string_view>

namespace velmoria {

// Every save keeps the content it replaces in this folder beside the unit files.
inline constexpr std::string_view kBackupFolder = "velmoria-backup";

}  // namespace velmoria
