/*
 * Builds the what() text before `path` is moved: DiskFull, 28 and /a give "file error 3 (28): /a".
 */
#include "FileError.h"

namespace velmoria {

FileError::FileError(FileErrorKind kind, std::string path, long osError)
    : std::runtime_error("file error " + std::to_string(static_cast<int>(kind)) + " (" + std::to_string(osError) +
                         "): " + path),
      kind_(kind),
      path_(std::move(path)) {}

}  // namespace velmoria
