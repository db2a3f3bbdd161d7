/*
 * Builds the fixed prose around the parser's own help and the version line. The flag list in the
 * footer comes from kFlagTable, so a flag added there appears without an edit here, while the file
 * names and exit statuses are typed out and have to be kept in step by hand.
 */
#include "HelpText.h"

#include "Arguments.h"
#include "Backups.h"
#include "Streams.h"
#include "VelmoriaVersion.h"

namespace velmoria::cli {
namespace {

std::string FlagKeys() {
    std::string text;
    for (const FlagInfo& flag : kFlagTable) {
        // The separator goes before each key but the first, giving "ground (対地), air (航空)".
        if (!text.empty()) text += ", ";
        text += std::string(flag.key) + " (" + std::string(flag.caption) + ")";
    }
    return text;
}

}  // namespace

std::string ProgramDescription() {
    return "Shows and sets the two flags of the four corps in the unit files UNIT0.DAT to UNIT4.DAT\n"
           "of Dragonknight4, as the Velmoria window does, and puts back what a save replaced.";
}

std::string HelpFooter() {
    return "CORPS: " + CorpsChoices() + "\n" + "FLAG:  " + FlagKeys() + "\n" +
           "\n"
           "Every save (of set, restore or the window) first keeps the content it replaces in the folder\n" +
           std::string(kBackupFolder) +
           " beside the unit files, as UNITn-YYYYMMDD-HHMMSS.DAT.\n"
           "\n"
           "Exit status: 0 when everything asked was done, 1 when a note or backup could not be\n"
           "read or written or a restore was refused, 2 for a wrong command line.";
}

std::string VersionText() { return std::string(kProgramName) + " " + VELMORIA_VERSION_TEXT + "\n"; }

}  // namespace velmoria::cli
