#include "FaultyFileSystem.h"

#include <array>
#include <type_traits>

#include "ListingFault.h"

namespace velmoria::test {
namespace {

using Plan = FaultyFileSystem::Plan;

class FaultyReadableFile final : public ReadableFile {
public:
    // `step` is the read's: ReadNote in the unit files' folder, ReadBackup in the backup folder.
    FaultyReadableFile(std::unique_ptr<ReadableFile> real, std::string path, FaultStep step, const Plan& plan)
        : real_(std::move(real)), path_(std::move(path)), step_(step), plan_(plan) {}
    std::uint64_t Size() override {
        plan_.At(step_, path_);
        return real_->Size();
    }
    std::size_t ReadFromStart(std::span<std::uint8_t> buffer) override {
        plan_.At(step_, path_);
        return real_->ReadFromStart(buffer);
    }

private:
    std::unique_ptr<ReadableFile> real_;
    std::string path_;
    FaultStep step_;
    const Plan& plan_;
};

// The steps of one written file: the unit file's replacement or a backup.
struct WriteSteps {
    FaultStep write;
    FaultStep flush;
    FaultStep close;
};
constexpr WriteSteps kReplacementSteps{FaultStep::WriteReplacement, FaultStep::FlushReplacement,
                                       FaultStep::CloseReplacement};
constexpr WriteSteps kBackupSteps{FaultStep::WriteBackup, FaultStep::FlushBackup, FaultStep::CloseBackup};

class FaultyWritable final : public NewFile {
public:
    FaultyWritable(std::unique_ptr<NewFile> real, std::string path, WriteSteps steps, const Plan& plan)
        : real_(std::move(real)), path_(std::move(path)), steps_(steps), plan_(plan) {}
    void Write(std::span<const std::uint8_t> bytes) override {
        // A write that fails part-way has already put some of the bytes down.
        const std::size_t half = bytes.size() / 2;
        real_->Write(bytes.first(half));
        plan_.At(steps_.write, path_);
        real_->Write(bytes.subspan(half));
    }
    void Flush() override {
        plan_.At(steps_.flush, path_);
        real_->Flush();
    }
    void Close() override {
        plan_.At(steps_.close, path_);
        real_->Close();
    }

private:
    std::unique_ptr<NewFile> real_;
    std::string path_;
    WriteSteps steps_;
    const Plan& plan_;
};

// The plain files of a folder, with their faults: the backup folder's (Real = Folder), or the unit
// files' folder's (Real = GameFolder, through FaultyGameFolder), whose rename and flush are the swap's.
template <class Real>
class FaultyFiles : public Real {
public:
    FaultyFiles(std::unique_ptr<Real> real, const Plan& plan) : real_(std::move(real)), plan_(plan) {}

    std::string FullPath(std::string_view name) const override { return real_->FullPath(name); }
    EntryInfo Inspect(std::string_view name) override { return real_->Inspect(name); }
    // The backup folder's listing is cut short inside the system's own call, where only the real
    // layer can tell it from the folder's end.
    std::vector<std::string> ListFiles() override {
        if (!kHoldsBackups) return real_->ListFiles();
        const std::string folder = FolderPath();
        const ListingCutShort cut([&] { plan_.At(FaultStep::ListBackupFolder, folder); });
        return real_->ListFiles();
    }
    std::unique_ptr<ReadableFile> OpenForReading(std::string_view name) override {
        return Wrap(real_->OpenForReading(name), name);
    }
    std::unique_ptr<NewFile> CreateWritable(std::string_view name) override {
        if (kHoldsBackups) plan_.At(FaultStep::CreateBackup, FullPath(name));
        return std::make_unique<FaultyWritable>(real_->CreateWritable(name), FullPath(name), kBackupSteps, plan_);
    }
    // In the unit files' folder, only a missing unit file is renamed into place: its swap.
    bool RenameIfFree(std::string_view from, std::string_view to) override {
        plan_.At(kHoldsBackups ? FaultStep::RenameBackup : FaultStep::CommitReplacement, FullPath(to));
        return real_->RenameIfFree(from, to);
    }
    void FlushNames() override {
        plan_.At(kHoldsBackups ? FaultStep::FlushBackupFolder : FaultStep::FlushGameFolder, real_->FullPath(""));
        real_->FlushNames();
    }
    // Only a backup that a save reuses is flushed by its name: its flush, as when it was written.
    void FlushFile(std::string_view name) override {
        plan_.At(FaultStep::FlushBackup, FullPath(name));
        real_->FlushFile(name);
    }
    void Remove(std::string_view name) noexcept override { real_->Remove(name); }
    std::optional<FolderIdentity> Identity() const override { return real_->Identity(); }

protected:
    static constexpr bool kHoldsBackups = std::is_same_v<Real, Folder>;

    // The folder as the file layer names it in its reports, without a separator at its end.
    std::string FolderPath() const {
        std::string path = real_->FullPath("");
        path.pop_back();
        return path;
    }

    std::unique_ptr<ReadableFile> Wrap(std::unique_ptr<ReadableFile> real, std::string_view name) {
        if (!real) return nullptr;
        const FaultStep read = kHoldsBackups ? FaultStep::ReadBackup : FaultStep::ReadNote;
        return std::make_unique<FaultyReadableFile>(std::move(real), FullPath(name), read, plan_);
    }

    std::unique_ptr<Real> real_;
    const Plan& plan_;
};

using FaultyBackupFolder = FaultyFiles<Folder>;

class FaultyGameFolder final : public FaultyFiles<GameFolder> {
public:
    // Written out rather than inherited: the 32-bit MinGW build of GCC 12 makes the inherited one
    // jump into the stack.
    FaultyGameFolder(std::unique_ptr<GameFolder> real, const Plan& plan) : FaultyFiles(std::move(real), plan) {}

    std::unique_ptr<ReadableFile> OpenExclusive(std::string_view name) override {
        return Wrap(real_->OpenExclusive(name), name);
    }
    std::unique_ptr<ReadableFile> OpenSharedWithWriters(std::string_view name) override {
        return Wrap(real_->OpenSharedWithWriters(name), name);
    }
    std::unique_ptr<NewFile> CreateReplacement(std::string_view name) override {
        plan_.At(FaultStep::CreateReplacement, FullPath(TemporaryName(name)));
        return std::make_unique<FaultyWritable>(real_->CreateReplacement(name), FullPath(TemporaryName(name)),
                                                kReplacementSteps, plan_);
    }
    bool CommitReplacement(std::string_view name, std::unique_ptr<ReadableFile> target,
                           std::span<const std::uint8_t> expected) override {
        plan_.At(FaultStep::CommitReplacement, FullPath(name));
        return real_->CommitReplacement(name, std::move(target), expected);
    }
    void FlushSwap(std::string_view name) override {
        plan_.At(FaultStep::FlushSwap, FullPath(name));
        real_->FlushSwap(name);
        if (plan_.afterSwap) plan_.afterSwap(FullPath(name));
    }
    void DiscardReplacement(std::string_view name) noexcept override { real_->DiscardReplacement(name); }

    std::unique_ptr<Folder> MakeSubfolder(std::string_view name) override {
        plan_.At(FaultStep::MakeBackupFolder, FullPath(name));
        return std::make_unique<FaultyBackupFolder>(real_->MakeSubfolder(name), plan_);
    }
    void RemoveEmptySubfolder(std::string_view name) noexcept override { real_->RemoveEmptySubfolder(name); }
    std::unique_ptr<Folder> OpenSubfolder(std::string_view name) override {
        std::unique_ptr<Folder> real = real_->OpenSubfolder(name);
        return real ? std::make_unique<FaultyBackupFolder>(std::move(real), plan_) : nullptr;
    }
};

}  // namespace

Fault Throws(FileErrorKind kind) {
    return [kind](const std::string& path) { throw FileError(kind, path, 0); };
}

FaultyFileSystem::FaultyFileSystem(FaultStep step, Fault fault) : plan_{{step}, std::move(fault), nullptr} {}

FaultyFileSystem::FaultyFileSystem(std::initializer_list<FaultStep> steps, Fault fault)
    : plan_{steps, std::move(fault), nullptr} {}

FaultyFileSystem::FaultyFileSystem(std::vector<FaultStep> steps, Fault fault)
    : plan_{std::move(steps), std::move(fault), nullptr} {}

FaultyFileSystem::FaultyFileSystem(Fault fault) : plan_{{}, std::move(fault), nullptr} {
    for (const FaultStepInfo& info : kFaultSteps) plan_.steps.push_back(info.step);
}

std::unique_ptr<GameFolder> FaultyFileSystem::Enter(const std::string& path) {
    std::unique_ptr<GameFolder> real = NativeFileSystem().Enter(path);
    return real ? std::make_unique<FaultyGameFolder>(std::move(real), plan_) : nullptr;
}

}  // namespace velmoria::test
