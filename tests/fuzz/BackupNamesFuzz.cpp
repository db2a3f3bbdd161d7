// Backup names: a name that parses prints back the same, belongs to the note it names, and the name
// made after it sorts after it and parses back too, except after a name with the last number a name
// may carry, after which no name parses; the name a restore keeps a damaged note under, for that
// note and number, never parses.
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
    FUZZ_CHECK(parsed->sequence <= kLastSequence);
    // A clock at all zeros stands at or before any name's time, year 0 too, so the name made after
    // this one is always numbered after it.
    const velmoria::BackupName next = velmoria::NextBackupName(parsed->slot, parsed, {0, 0, 0, 0, 0, 0});
    FUZZ_CHECK(next > *parsed);
    const std::optional<velmoria::BackupName> nextParsed = velmoria::ParseBackupName(velmoria::FormatBackupName(next));
    if (parsed->sequence == kLastSequence) {
        FUZZ_CHECK(!nextParsed);
    } else {
        FUZZ_CHECK(nextParsed && *nextParsed == next);
    }
    FUZZ_CHECK(
        !velmoria::ParseBackupName(velmoria::DamagedNoteName(parsed->slot, {1, 1, 1, 0, 0, 0}, parsed->sequence)));
    return 0;
}
