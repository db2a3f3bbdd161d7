#include "BackupsCommand.h"

#include <vector>

#include "Backups.h"
#include "KeptMessage.h"
#include "ShowCommand.h"

namespace velmoria::cli {
namespace {

constexpr std::string_view kNoBackups = "バックアップはありません.";

NoteReport ReadOne(const std::string& directory, const BackupFile& backup, FileSystem& fs) {
    KeptMessage message;
    UnitImage image{};
    const bool read = ReadBackup(directory, backup, image, message.Sink(), fs);
    return read ? ReportOf(backup.slot, backup.name, image)
                : FailedReport(backup.slot, backup.name, std::move(message.text));
}

}  // namespace

ExitStatus RunBackups(const Arguments& arguments, const std::string& directory, const Streams& streams,
                      FileSystem& fs) {
    // The core lists no backups for a folder it cannot enter; say so rather than list nothing.
    if (!fs.Enter(directory)) {
        streams.Report(FolderUnavailableMessage(directory).text);
        return kNoteFailed;
    }
    std::vector<NoteReport> reports;
    for (const BackupFile& backup : ListBackups(directory, arguments.note, fs)) {
        reports.push_back(ReadOne(directory, backup, fs));
    }
    if (reports.empty() && !arguments.json) {
        streams.out << kNoBackups << '\n';
        return kDone;
    }
    return ShowReports(reports, "backups", arguments.json, streams);
}

}  // namespace velmoria::cli
