/*
 * Refuses a file of the wrong length with nullopt, unread; one that shrinks before the read throws
 * EndOfFile.
 */
#include "WholeImage.h"

#include "FileError.h"

namespace velmoria {

std::optional<UnitImage> ReadWholeImage(HeldFile& file, const std::string& path) {
    if (file.Size() != kUnitFileSize) return std::nullopt;
    UnitImage image;
    if (file.ReadFromStart(image) != image.size()) throw FileError(FileErrorKind::EndOfFile, path, 0);
    return image;
}

}  // namespace velmoria
