#include "BackupRows.h"

#include <optional>
#include <string_view>

#include "BackupNames.h"
#include "WideText.h"

namespace {

// A name's stamp, "20261216-024500", as "2026/12/16 02:45:00".
std::string StampText(std::string_view stamp) {
    std::string text;
    text.append(stamp.substr(0, 4)).append("/").append(stamp.substr(4, 2)).append("/").append(stamp.substr(6, 2));
    text.append(" ").append(stamp.substr(9, 2)).append(":").append(stamp.substr(11, 2)).append(":");
    return text.append(stamp.substr(13, 2));
}

std::wstring TimeText(const std::string& name, bool oldest) {
    const std::optional<velmoria::BackupName> parsed = velmoria::ParseBackupName(name);
    if (!parsed) return {};
    std::string text = StampText(parsed->stamp);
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
    return {TimeText(name, oldest), velmoria::Widen(name), difference};
}
