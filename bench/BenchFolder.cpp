/*
 * Ties a scratch folder's life on disk to an object's lifetime and makes up the bytes that fill
 * its file.
 */
#include "BenchFolder.h"

#include <fstream>
#include <stdexcept>

namespace velmoria::bench {
namespace fs = std::filesystem;

BenchFolder::BenchFolder(const fs::path& root, const std::string& leaf, const std::string& fileName,
                         const UnitImage& content) {
    const fs::path folder = root / leaf;
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream out(folder / fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + (folder / fileName).string());
    // An absolute path keeps the destructor on the same folder if the working directory changes.
    path_ = fs::canonical(folder).string();
}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

UnitImage SampleImage() {
    UnitImage image{};
    // The shift offsets each repeat of the 256-byte pattern: index 0 gives 0, index 256 gives 2.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>((i * 37 + (i >> 7)) & 0xFF);
    return image;
}

}  // namespace velmoria::bench
