#pragma once

#include <filesystem>
#include <string>

#include "UnitImage.h"

namespace velmoria::bench {

// A fresh folder holding one unit file, removed with everything in it at the end.
class BenchFolder {
public:
    BenchFolder(const std::filesystem::path& root, const std::string& leaf, const std::string& fileName,
                const UnitImage& content);
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A unit image in which neighbouring bytes differ, as a real unit file's do.
UnitImage SampleImage();

}  // namespace velmoria::bench
