// The editor on a file layer of its own, in place of the Win32 one: every note is there and opens,
// and then its read fails as a breaking disk would fail it; the backup folder is there, and cannot
// be opened. Nothing else is ever asked of it. The real layer reads real disks, where no test can
// make a read fail after the open, nor (under Wine, which lets its root user into every folder)
// keep a folder from being listed.
#include <stdexcept>

#include "BackupFolder.h"
#include "FileError.h"
#include "FileSystem.h"
#include "UnitEditorApp.h"

namespace velmoria {
namespace {

[[noreturn]] void NotAsked() { throw std::logic_error("the editor asked the failing file layer for more than a read"); }

class FailingRead final : public ReadableFile {
public:
    explicit FailingRead(std::string path) : path_(std::move(path)) {}
    std::uint64_t Size() override { throw FileError(FileErrorKind::HardIO, path_, 23); }
    std::size_t ReadFromStart(std::span<std::uint8_t>) override { throw FileError(FileErrorKind::HardIO, path_, 23); }

private:
    std::string path_;
};

class FailingFolder final : public GameFolder {
public:
    explicit FailingFolder(std::string path) : path_(std::move(path)) {}

    std::string FullPath(std::string_view name) const override { return path_ + "\\" + std::string(name); }
    EntryInfo Inspect(std::string_view name) override { return {.exists = true, .directory = name == kBackupFolder}; }
    std::unique_ptr<ReadableFile> OpenExclusive(std::string_view name) override {
        return std::make_unique<FailingRead>(FullPath(name));
    }

    std::unique_ptr<NewFile> CreateReplacement(std::string_view) override { NotAsked(); }
    bool CommitReplacement(std::string_view, std::unique_ptr<ReadableFile>) override { NotAsked(); }
    void FlushSwap(std::string_view) override { NotAsked(); }
    void DiscardReplacement(std::string_view) noexcept override {}
    std::unique_ptr<Folder> MakeSubfolder(std::string_view) override { NotAsked(); }
    void RemoveEmptySubfolder(std::string_view) noexcept override {}
    std::unique_ptr<Folder> OpenSubfolder(std::string_view) override { return nullptr; }
    std::vector<std::string> ListFiles() override { NotAsked(); }
    std::unique_ptr<ReadableFile> OpenForReading(std::string_view) override { NotAsked(); }
    std::unique_ptr<NewFile> CreateWritable(std::string_view) override { NotAsked(); }
    bool RenameIfFree(std::string_view, std::string_view) override { NotAsked(); }
    void FlushNames() override { NotAsked(); }
    void Remove(std::string_view) noexcept override {}

private:
    std::string path_;
};

class FailingReads final : public FileSystem {
public:
    std::unique_ptr<GameFolder> Enter(const std::string& path) override {
        return std::make_unique<FailingFolder>(path);
    }
};

FailingReads failingReads;

}  // namespace
}  // namespace velmoria

CUnitEditorApp theApp(velmoria::failingReads);
