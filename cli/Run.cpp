/*
 * Takes the words of the command line to an exit status. Run parses them, answers a usage error
 * itself, and otherwise hands the arguments to RunCommand, which picks the command. The commands
 * that work on notes get the folder in absolute form.
 */
#include "Run.h"

#include <filesystem>
#include <system_error>

#include "Arguments.h"
#include "BackupsCommand.h"
#include "FileError.h"
#include "HelpText.h"
#include "RestoreCommand.h"
#include "SetCommand.h"
#include "ShowCommand.h"

namespace velmoria::cli {
namespace {

// The core makes the folder current on every note it opens, so a relative folder would be taken
// from inside itself from the second note on.
std::string AbsoluteFolder(const std::string& folder) {
    // With an error_code the call reports failure without throwing filesystem_error, and the
    // folder is then used as typed.
    std::error_code error;
    // Going through char8_t makes the path take the bytes as UTF-8; a plain char string would be
    // read in the native narrow encoding, which on Windows is a code page.
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(std::u8string(folder.begin(), folder.end())), error);
    if (error) return folder;
    const std::u8string text = absolute.u8string();
    return {text.begin(), text.end()};
}

ExitStatus RunCommand(const Arguments& arguments, const Streams& streams, FileSystem& fs) {
    switch (arguments.command) {
        case Command::Help:
            streams.out << HelpText();
            return kDone;
        case Command::Version:
            streams.out << VersionText();
            return kDone;
        case Command::Show:
            return RunShow(arguments, AbsoluteFolder(arguments.directory), streams, fs);
        case Command::Set:
            return RunSet(arguments, AbsoluteFolder(arguments.directory), streams, fs);
        case Command::Backups:
            return RunBackups(arguments, AbsoluteFolder(arguments.directory), streams, fs);
        case Command::Restore:
            return RunRestore(arguments, AbsoluteFolder(arguments.directory), streams, fs);
    }
    // Reached only when `command` holds a value that no case above handles.
    return kUsageError;
}

}  // namespace

int Run(std::span<const std::string> words, std::ostream& out, std::ostream& err, FileSystem& fs) {
    const Streams streams{out, err};
    const std::variant<Arguments, UsageError> parsed = ParseArguments(words);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        streams.Report(usage->message);
        err << "Try '" << kProgramName << " --help'.\n";
        return kUsageError;
    }
    // FileError alone becomes a message and kNoteFailed here; any other exception passes on to the
    // caller of Run.
    try {
        return RunCommand(std::get<Arguments>(parsed), streams, fs);
    } catch (const FileError& error) {
        streams.Report(DescribeFileError(error));
        return kNoteFailed;
    }
}

}  // namespace velmoria::cli
