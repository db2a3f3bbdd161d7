#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "UnitImage.h"

namespace velmoria {

// The whole content of an open file, or nothing when its length is not that of a unit file. A file
// that ends before its length is read throws FileError naming `path`, as any failed read does.
std::optional<UnitImage> ReadWholeImage(ReadableFile& file, const std::string& path);

// The whole content of an open file, whatever its length, read into memory; FileError as above.
std::vector<std::uint8_t> ReadWholeFile(ReadableFile& file, const std::string& path);

}  // namespace velmoria
