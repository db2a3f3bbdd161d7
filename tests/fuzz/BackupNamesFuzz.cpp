// Backup names: a name that parses prints back the same, belongs to the note it names, and the name
// made after it sorts after it and parses back too, whatever its number; the name a restore keeps a
// damaged note under, for that note and number, never parses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BackupNames.h"
#include "FuzzCheck.h"

namespace {

// The highest number after a backup's time that parses as a backup's name.
constexpr int kLastSequence = 999999;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<velmoria::BackupName> parsed = velmoria::ParseBackupName(text);
    if (!parsed) {
        FUZZ_CHECK(!velmoria::BackupSlot(text));
        return 0;
    }
    FUZZ_CHECK(velmoria::FormatBackupName(*parsed) == text);
    FUZZ_CHECK(velmoria::BackupSlot(text) == parsed->slot);
    FUZZ_CHECK(
        !velmoria::ParseBackupName(velmoria::DamagedNoteName(parsed->slot, {1, 1, 1, 0, 0, 0}, parsed->sequence)));
    // A clock at the start of the year 1 stands before any name's time.
    const std::optional<velmoria::BackupName> next = velmoria::NextBackupName(parsed->slot, parsed, {1, 1, 1, 0, 0, 0});
    if (!next) {
        // Only a name at the last number of the last second of the year 9999 has none after it.
        FUZZ_CHECK(parsed->sequence == kLastSequence && parsed->stamp == "99991231-235959");
        return 0;
    }
    FUZZ_CHECK(*next > *parsed);
    const std::optional<velmoria::BackupName> nextParsed = velmoria::ParseBackupName(velmoria::FormatBackupName(*next));
    FUZZ_CHECK(nextParsed && *nextParsed == *next);
    return 0;
}
