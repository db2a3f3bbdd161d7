/*
 * Turns each listed backup into a report, read or failed, and hands them all to ShowReports, whose
 * status becomes the command's.
 */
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
    // Kept rather than printed, so one unreadable backup becomes a failed report and the loop in
    // RunBackups goes on.
    const bool read = ReadBackup(directory, backup, image, message.Sink(), fs);
    return read ? ReportOf(backup.slot, backup.name, image)
                : FailedReport(backup.slot, backup.name, std::move(message.text));
}

}  // namespace

ExitStatus RunBackups(const Arguments& arguments, const std::string& directory, const Streams& streams,
                      FileSystem& fs) {
    KeptMessage message;
    const std::optional<std::vector<BackupFile>> backups = ListBackups(directory, arguments.note, message.Sink(), fs);
    // No list means the listing itself failed, unlike an empty list, which is a success.
    if (!backups) {
        streams.Report(message.text);
        return kNoteFailed;
    }
    std::vector<NoteReport> reports;
    for (const BackupFile& backup : *backups) {
        reports.push_back(ReadOne(directory, backup, fs));
    }
    // With JSON an empty list still goes to ShowReports, not to this plain sentence.
    if (reports.empty() && !arguments.json) {
        streams.out << kNoBackups << '\n';
        return kDone;
    }
    return ShowReports(reports, "backups", arguments.json, streams);
}

}  // namespace velmoria::cli
