#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "BackupFolder.h"
#include "NoteSlot.h"
#include "Paths.h"
#include "UnitImage.h"

namespace velmoria::test {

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
    // Holds the file as another program that keeps it to itself would (HeldFile, sharing nothing)
    // until the returned holder is released.
    std::shared_ptr<void> HoldExclusively(std::string_view name) const;
#ifndef _WIN32
    // Takes every permission on the entry away until the returned holder is released. Root passes
    // over permissions, so the calling thread also gives up root's right to, for as long.
    std::shared_ptr<void> DenyAccess(std::string_view name) const;
#endif

private:
    std::filesystem::path base_;
    std::filesystem::path root_;
    std::string utf8_;
};

// The backup folder's name, and the name of a file inside it, as TestFolder takes names.
inline const std::string kBackups{kBackupFolder};
std::string InBackups(std::string_view name);

using FileContents = std::vector<std::vector<std::uint8_t>>;

// The content of every file in `folder`'s backup folder, in name order; none when it has none.
FileContents BackupContents(const TestFolder& folder);

// What a backup folder holds: backups, and backups a killed save left half-made under their
// temporary name.
struct BackupCount {
    std::size_t backups = 0;
    std::size_t halfMade = 0;
    friend bool operator==(const BackupCount&, const BackupCount&) = default;
};
void PrintTo(const BackupCount& count, std::ostream* out);

// Expects every file in `folder`'s backup folder to be a backup of note `slot` that holds one of
// `held`, or that note's half-made backup; counts both. Each failure names `context` first.
BackupCount ExpectOnlyBackupsOf(const TestFolder& folder, NoteSlot slot, const std::vector<UnitImage>& held,
                                const std::string& context = {});

}  // namespace velmoria::test
