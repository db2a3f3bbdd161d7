#pragma once

#include <cstdint>
#include <span>

#include "FileSystem.h"

namespace velmoria {

// Whether `file` holds exactly `content`: the same length, and the same bytes from offset 0. A file
// of another length is not read at all, however large it is.
bool HoldsExactly(ReadableFile& file, std::span<const std::uint8_t> content);

}  // namespace velmoria
