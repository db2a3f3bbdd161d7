/*
 * Compares a file with bytes in memory, length first; one that shrinks before the read counts as
 * different.
 */
#include "FileContent.h"

#include <algorithm>
#include <vector>

namespace velmoria {

bool HoldsExactly(ReadableFile& file, std::span<const std::uint8_t> content) {
    if (file.Size() != content.size()) return false;
    std::vector<std::uint8_t> read(content.size());
    return file.ReadFromStart(read) == content.size() && std::ranges::equal(read, content);
}

}  // namespace velmoria
