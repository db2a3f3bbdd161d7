#pragma once

#include <array>
#include <string>

#include "BackupDifference.h"
#include "BackupsTexts.h"

// The texts of one backup's row in the backups list, column by column: "2026/12/16 02:45:00" as
// its name gives the save's time (a clock-back name's number after it, "(最初の状態)" after the
// oldest's), its file name, and the words for how it differs from the note's file, empty when that
// file cannot be read.
std::array<std::wstring, BackupsTexts::kColumns.size()> BackupRowTexts(const velmoria::ComparedBackup& backup,
                                                                       bool oldest);
