#pragma once

#include <string>

namespace velmoria::cli {

std::string HelpText();
std::string VersionText();

}  // namespace velmoria::cli
