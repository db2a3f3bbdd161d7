#include "HelpText.h"

#include "Arguments.h"
#include "Streams.h"

namespace velmoria::cli {
namespace {

std::string FlagKeys() {
    std::string text;
    for (const FlagInfo& flag : kFlagTable) {
        if (!text.empty()) text += ", ";
        text += std::string(flag.key) + " (" + std::string(flag.caption) + ")";
    }
    return text;
}

}  // namespace

std::string ProgramDescription() {
    return "Shows and sets the two flags of the four corps in the unit files UNIT0.DAT to UNIT4.DAT\n"
           "of Dragonknight4, as the Velmoria window does.";
}

std::string HelpFooter() {
    return "CORPS: " + CorpsChoices() + "\n" +
           "FLAG:  " + FlagKeys() + "\n" +
           "\n"
           "Exit status: 0 when everything asked was done, 1 when a note could not be read or\n"
           "written, 2 for a wrong command line.";
}

std::string VersionText() { return std::string(kProgramName) + " " + VELMORIA_VERSION + "\n"; }

}  // namespace velmoria::cli
