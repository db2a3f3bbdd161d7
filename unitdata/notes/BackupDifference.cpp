#include "BackupDifference.h"

#include <string_view>

#include "FileError.h"
#include "Notes.h"

namespace velmoria {
namespace {

constexpr std::string_view kSameContent = "同じ内容";
constexpr std::string_view kOtherBytes = "フラグ以外";
constexpr std::string_view kUnusable = "使えません";
constexpr std::string_view kWordSeparator = ", ";

bool FlagsDiffer(const UnitImage& a, const UnitImage& b, Corps corps) {
    for (std::uint16_t base : CorpsTable(corps).baseOffsets) {
        if (FlagsOf(a[base + kFlagByteOffset]) != FlagsOf(b[base + kFlagByteOffset])) return true;
    }
    return false;
}

// The image with both flags of every corps's units cleared, so that only the other bytes are left
// to compare.
UnitImage WithoutFlags(UnitImage image) {
    for (Corps corps : kAllCorps) ApplyCorpsFlags(image, corps, {});
    return image;
}

}  // namespace

BackupDifference CompareWithNote(const UnitImage& note, const UnitImage& backup) {
    BackupDifference difference;
    for (Corps corps : kAllCorps) {
        if (FlagsDiffer(note, backup, corps)) difference.corps.push_back(corps);
    }
    difference.otherBytes = WithoutFlags(note) != WithoutFlags(backup);
    return difference;
}

std::string DifferenceText(const BackupDifference& difference) {
    if (!difference.usable) return std::string(kUnusable);
    std::vector<std::string_view> words;
    for (Corps corps : difference.corps) words.push_back(CorpsTable(corps).caption);
    if (difference.otherBytes) words.push_back(kOtherBytes);
    if (words.empty()) return std::string(kSameContent);
    std::string text;
    for (std::string_view word : words) {
        if (!text.empty()) text += kWordSeparator;
        text += word;
    }
    return text;
}

std::optional<std::size_t> BackupARestoreTakes(const std::vector<ComparedBackup>& backups) {
    if (backups.empty()) return std::nullopt;
    for (std::size_t at = 0; at < backups.size(); ++at) {
        const std::optional<BackupDifference>& difference = backups[at].difference;
        if (difference && difference->usable && !difference->Same()) return at;
    }
    return 0;
}

NoteResult<UnitImage> Notes::ReadToCompare(const BackupFile& backup) {
    const auto read = [&] { return ReadBackup(backup); };
    return FileErrorSaid(read, ReadFailedMessage);
}

// The note's file as CompareBackups reads it: a read that fails after the open is the note's own
// problem, as a missing file is, and its backups are listed all the same.
NoteResult<UnitImage> Notes::ReadNoteToCompare(NoteSlot slot) {
    const auto look = [&] { return Look(slot); };
    return FileErrorSaid(look, ReadFailedMessage);
}

NoteResult<NoteBackups> Notes::CompareBackups(NoteSlot slot) {
    const NoteResult<std::vector<BackupFile>> listed = ListBackups(slot);
    if (!listed) return listed.message();
    NoteBackups compared;
    if (listed->empty()) return compared;
    const NoteResult<UnitImage> note = ReadNoteToCompare(slot);
    if (!note) compared.noteUnreadable = note.message();
    for (auto backup = listed->rbegin(); backup != listed->rend(); ++backup) {
        ComparedBackup entry{*backup, std::nullopt, ReadToCompare(*backup)};
        // A backup that cannot be read, for whatever reason, is one a restore cannot put back.
        if (note) {
            entry.difference =
                entry.content ? CompareWithNote(*note, *entry.content) : BackupDifference{.usable = false};
        }
        compared.backups.push_back(std::move(entry));
    }
    return compared;
}

}  // namespace velmoria
