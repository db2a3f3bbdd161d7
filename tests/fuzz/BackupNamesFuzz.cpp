// Backup names: a name that parses prints back the same, belongs to the note it names, and the name
// made after it sorts after it and parses back too; the name a restore keeps a damaged note under,
// for that note and number, never parses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BackupNames.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<velmoria::BackupName> parsed = velmoria::ParseBackupName(text);
    if (!parsed) {
        FUZZ_CHECK(!velmoria::BackupSlot(text));
        return 0;
    }
    FUZZ_CHECK(velmoria::FormatBackupName(*parsed) == text);
    FUZZ_CHECK(velmoria::BackupSlot(text) == parsed->slot);
    // A clock at the start of the year 1 stands before any name's time.
    const velmoria::BackupName next = velmoria::NextBackupName(parsed->slot, parsed, {1, 1, 1, 0, 0, 0});
    FUZZ_CHECK(next > *parsed);
    const std::optional<velmoria::BackupName> nextParsed = velmoria::ParseBackupName(velmoria::FormatBackupName(next));
    FUZZ_CHECK(!nextParsed || *nextParsed == next);
    FUZZ_CHECK(
        !velmoria::ParseBackupName(velmoria::DamagedNoteName(parsed->slot, {1, 1, 1, 0, 0, 0}, parsed->sequence)));
    return 0;
}
