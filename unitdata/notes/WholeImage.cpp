#include "WholeImage.h"

#include <limits>

#include "FileError.h"

namespace velmoria {

std::optional<UnitImage> ReadWholeImage(ReadableFile& file, const std::string& path) {
    if (file.Size() != kUnitFileSize) return std::nullopt;
    UnitImage image;
    if (file.ReadFromStart(image) != image.size()) throw FileError(FileErrorKind::EndOfFile, path, 0);
    return image;
}

std::vector<std::uint8_t> ReadWholeFile(ReadableFile& file, const std::string& path) {
    const std::uint64_t size = file.Size();
    // A 32-bit program cannot hold the largest files; it does not keep a part of one as the whole.
    if (size > std::numeric_limits<std::size_t>::max()) throw FileError(FileErrorKind::Generic, path, 0);
    std::vector<std::uint8_t> content(static_cast<std::size_t>(size));
    if (file.ReadFromStart(content) != content.size()) throw FileError(FileErrorKind::EndOfFile, path, 0);
    return content;
}

}  // namespace velmoria
