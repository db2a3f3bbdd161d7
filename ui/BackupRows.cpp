/*
 * Turns one compared backup into its row's texts, taking the time from the backup's file name.
 */
#include "BackupRows.h"

#include <cstdio>
#include <optional>

#include "BackupNames.h"
#include "WideText.h"

namespace {

// The time a backup's name carries, as "2026/12/16 02:45:00".
std::string TimeOf(const velmoria::LocalTime& time) {
    char text[80];  // room for any int in each field
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return text;
}

std::wstring TimeText(const std::string& name, bool oldest) {
    const std::optional<velmoria::BackupName> parsed = velmoria::ParseBackupName(name);
    // A name that does not parse leaves the time empty, without the oldest backup's mark even when
    // `oldest` is set.
    if (!parsed) return {};
    std::string text = TimeOf(velmoria::BackupTime(*parsed));
    // Sequence 2 gives "2026/12/16 02:45:00 -2"; sequence 1 adds nothing.
    if (parsed->sequence > 1) text += " -" + std::to_string(parsed->sequence);
    std::wstring shown = velmoria::Widen(text);
    if (oldest) shown.append(L" ").append(BackupsTexts::kOldest);
    return shown;
}

}  // namespace

std::array<std::wstring, BackupsTexts::kColumns.size()> BackupRowTexts(const velmoria::ComparedBackup& backup,
                                                                       bool oldest) {
    const std::string& name = backup.backup.name;
    const std::wstring difference = backup.difference ? velmoria::Widen(DifferenceText(*backup.difference)) : L"";
    // The order must match kColumns, since the list places each text by its index.
    return {TimeText(name, oldest), velmoria::Widen(name), difference};
}
