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

std::string HelpText() {
    const std::string name(kProgramName);
    return "Usage: " + name + " show [--dir DIR] [--note N] [--json]\n" +
           "       " + name + " set --note N [--dir DIR] CORPS.FLAG=on|off ...\n" +
           "       " + name + " --help | --version\n"
           "\n"
           "Shows and sets the two flags of the four corps in the unit files UNIT0.DAT to UNIT4.DAT\n"
           "of Dragonknight4, as the Velmoria window does.\n"
           "\n"
           "  show        each note's (or only note N's) corps with the flags the window shows,\n"
           "              and whether every unit of the corps carries them\n"
           "  set         changes the named flags of note N and writes each corps's flags into\n"
           "              every one of its units, then saves the note\n"
           "  --dir DIR   the game folder (default: the current folder)\n"
           "  --note N    the note, 0 to 4\n"
           "  --json      show as JSON\n"
           "\n"
           "CORPS: " + CorpsChoices() + "\n" +
           "FLAG:  " + FlagKeys() + "\n" +
           "\n"
           "Exit status: 0 when everything asked was done, 1 when a note could not be read or\n"
           "written, 2 for a wrong command line.\n";
}

std::string VersionText() { return std::string(kProgramName) + " " + VELMORIA_VERSION + "\n"; }

}  // namespace velmoria::cli
