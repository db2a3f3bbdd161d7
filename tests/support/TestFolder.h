#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NoteMessages.h"
#include "UnitImage.h"

namespace velmoria::test {

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);
// A path the build names (a Unix path when cross-compiling) as the program under test sees it:
// under Wine the Unix root is drive Z:.
std::filesystem::path BuildPath(std::string path);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TestFolder {
public:
    explicit TestFolder(std::string_view leafUtf8 = "game");
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& path() const { return utf8_; }
    std::filesystem::path At(std::string_view name) const { return root_ / PathFromUtf8(name); }

    void Write(std::string_view name, const std::vector<std::uint8_t>& bytes) const;
    void Write(std::string_view name, const UnitImage& image) const;
    std::vector<std::uint8_t> Read(std::string_view name) const;
    bool Exists(std::string_view name) const;
    // Sorted bare names, in the folder itself or in one of its subfolders.
    std::vector<std::string> Entries(std::string_view subfolder = {}) const;
    // Every entry with its content; a folder has none.
    std::map<std::string, std::optional<std::vector<std::uint8_t>>> Snapshot() const;
    void SetReadOnly(std::string_view name) const;
    // Holds the file the way another program using it would (a handle with no sharing on Windows, an
    // exclusive lock elsewhere) until the returned holder is released.
    std::shared_ptr<void> HoldExclusively(std::string_view name) const;

private:
    std::filesystem::path base_;
    std::filesystem::path root_;
    std::string utf8_;
};

using FileContents = std::vector<std::vector<std::uint8_t>>;

// The content of every file in `folder`'s backup folder, in name order; none when it has none.
FileContents BackupContents(const TestFolder& folder);

// A unit image whose every byte depends on `seed`, so that two images never agree by chance.
UnitImage PatternImage(std::uint8_t seed);
std::vector<std::uint8_t> Bytes(const UnitImage& image);

// Collects what the core reports, for the test to compare.
struct MessageLog {
    std::vector<NoteMessage> messages;
    MessageSink Sink() {
        return [this](const NoteMessage& message) { messages.push_back(message); };
    }
};

}  // namespace velmoria::test
