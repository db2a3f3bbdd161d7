#include "BackupNames.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace velmoria {
namespace {

constexpr std::string_view kDamaged = "-damaged";
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
constexpr std::string_view kFirstStamp = "00000101-000000";
// Past this, a number names no backup: the name after it takes the next second instead.
constexpr int kLastSequence = 999999;

bool AllDigits(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number as this program prints one: no sign unless negative, no leading zero.
std::optional<int> CanonicalNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (std::to_string(value) != text) return std::nullopt;
    return value;
}

// The time as a stamp; each field is held to the digits it has, so that any clock gives a stamp.
std::string StampOf(const LocalTime& time) {
    const auto two = [](int value) { return std::clamp(value, 0, 99); };
    char stamp[kStampLength + 1];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", std::clamp(time.year, 0, 9999), two(time.month),
                  two(time.day), two(time.hour), two(time.minute), two(time.second));
    return stamp;
}

// UNITn-STAMP, the mark, -k when the sequence k is past 1, and the extension.
std::string NameOf(NoteSlot slot, std::string_view stamp, std::string_view mark, int sequence) {
    std::string text =
        std::string(kNoteFilePrefix) + std::to_string(slot) + "-" + std::string(stamp) + std::string(mark);
    if (sequence > 1) text.append("-").append(std::to_string(sequence));
    return text.append(kNoteFileExtension);
}

// The days of `month` (1 to 12) in `year`, by the Gregorian calendar's leap years.
int DaysIn(int month, int year) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
}

int StampField(std::string_view stamp, std::size_t at, std::size_t digits) {
    int value = 0;
    std::from_chars(stamp.data() + at, stamp.data() + at + digits, value);
    return value;
}

// YYYYMMDD-HHMMSS, read as a time; the fields are not checked.
LocalTime TimeOf(std::string_view stamp) {
    return {StampField(stamp, 0, 4), StampField(stamp, 4, 2),  StampField(stamp, 6, 2),
            StampField(stamp, 9, 2), StampField(stamp, 11, 2), StampField(stamp, 13, 2)};
}

// A time a clock can show: a month and a day of the calendar, and a time of day. A name with any
// other (month 13, hour 25, 30 February) was not made by a save, and names no backup.
bool IsRealTime(const LocalTime& time) {
    if (time.month < 1 || time.month > 12) return false;
    if (time.day < 1 || time.day > DaysIn(time.month, time.year)) return false;
    return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 && time.second >= 0 &&
           time.second <= 59;
}

bool IsStamp(std::string_view stamp) {
    return stamp.size() == kStampLength && AllDigits(stamp.substr(0, 8)) && stamp[8] == '-' &&
           AllDigits(stamp.substr(9)) && IsRealTime(TimeOf(stamp));
}

// The stamp one second after `stamp`, a real time; nothing after the last second of the year 9999.
std::optional<std::string> SecondAfter(std::string_view stamp) {
    LocalTime time = TimeOf(stamp);
    struct Field {
        int LocalTime::*value;
        int first;
        int last;
    };
    const std::array<Field, 6> leastSignificantFirst = {{
        {&LocalTime::second, 0, 59},
        {&LocalTime::minute, 0, 59},
        {&LocalTime::hour, 0, 23},
        {&LocalTime::day, 1, DaysIn(time.month, time.year)},
        {&LocalTime::month, 1, 12},
        {&LocalTime::year, 0, 9999},
    }};
    for (const Field& field : leastSignificantFirst) {
        if (time.*field.value < field.last) {
            ++(time.*field.value);
            return StampOf(time);
        }
        time.*field.value = field.first;
    }
    return std::nullopt;
}

}  // namespace

std::optional<BackupName> ParseBackupName(std::string_view name) {
    if (!name.starts_with(kNoteFilePrefix) || !name.ends_with(kNoteFileExtension)) return std::nullopt;
    name.remove_prefix(kNoteFilePrefix.size());
    name.remove_suffix(kNoteFileExtension.size());
    // The slot may be negative, so its end is the first '-' after its first character.
    const std::size_t slotEnd = name.find('-', 1);
    if (slotEnd == std::string_view::npos) return std::nullopt;
    const std::optional<int> slot = CanonicalNumber(name.substr(0, slotEnd));
    std::string_view rest = name.substr(slotEnd + 1);
    if (!slot || !IsStamp(rest.substr(0, kStampLength))) return std::nullopt;
    BackupName parsed{*slot, std::string(rest.substr(0, kStampLength))};
    rest.remove_prefix(kStampLength);
    if (rest.empty()) return parsed;
    if (rest.front() != '-') return std::nullopt;
    const std::optional<int> sequence = CanonicalNumber(rest.substr(1));
    if (!sequence || *sequence < 2 || *sequence > kLastSequence) return std::nullopt;
    parsed.sequence = *sequence;
    return parsed;
}

std::string FormatBackupName(const BackupName& name) { return NameOf(name.slot, name.stamp, {}, name.sequence); }

LocalTime BackupTime(const BackupName& name) { return TimeOf(name.stamp); }

std::optional<NoteSlot> BackupSlot(std::string_view name) {
    const std::optional<BackupName> parsed = ParseBackupName(name);
    if (!parsed) return std::nullopt;
    return parsed->slot;
}

std::optional<BackupName> NextBackupName(NoteSlot slot, const std::optional<BackupName>& newest,
                                         const LocalTime& time) {
    // A clock that shows no real time stands before every name.
    const BackupName atTime{slot, IsRealTime(time) ? StampOf(time) : std::string(kFirstStamp)};
    if (!newest || newest->stamp < atTime.stamp) return atTime;
    if (newest->sequence < kLastSequence) return BackupName{slot, newest->stamp, newest->sequence + 1};
    const std::optional<std::string> later = SecondAfter(newest->stamp);
    if (!later) return std::nullopt;
    return BackupName{slot, *later};
}

std::string DamagedNoteName(NoteSlot slot, const LocalTime& time, int sequence) {
    return NameOf(slot, StampOf(time), kDamaged, sequence);
}

}  // namespace velmoria
