#pragma once

#include <string>

namespace velmoria::cli {

// The words around the commands and options that the parser lists itself.
std::string ProgramDescription();
std::string HelpFooter();

std::string VersionText();

}  // namespace velmoria::cli
