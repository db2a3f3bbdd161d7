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
    std::optional<EntryIdentity> Identity() const override { return real_->Identity(); }

    // From now on its reads are those of `step`.
    void ReadAs(FaultStep step) { step_ = step; }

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

// The faults of one written file's steps, around the real file's own.
struct FaultyWrites {
    std::string path;
    WriteSteps steps;
    const Plan& plan;

    void Write(NewFile& real, std::span<const std::uint8_t> bytes) const {
        // A write that fails part-way has already put some of the bytes down.
        const std::size_t half = bytes.size() / 2;
        real.Write(bytes.first(half));
        plan.At(steps.write, path);
        real.Write(bytes.subspan(half));
    }
    void Flush(NewFile& real) const {
        plan.At(steps.flush, path);
        real.Flush();
    }
    void Close(NewFile& real) const {
        plan.At(steps.close, path);
        real.Close();
    }
};

class FaultyWritable final : public NewFile {
public:
    FaultyWritable(std::unique_ptr<NewFile> real, FaultyWrites faults)
        : real_(std::move(real)), faults_(std::move(faults)) {}
    void Write(std::span<const std::uint8_t> bytes) override { faults_.Write(*real_, bytes); }
    void Flush() override { faults_.Flush(*real_); }
    void Close() override { faults_.Close(*real_); }

private:
    std::unique_ptr<NewFile> real_;
    FaultyWrites faults_;
};

// The new content of a unit file: written with a replacement's steps, and committed after the step
// CommitReplacement, right before the swap or before a missing file is given its name.
class FaultyReplacement final : public Replacement {
public:
    FaultyReplacement(std::unique_ptr<Replacement> real, std::string path, FaultyWrites faults)
        : real_(std::move(real)), path_(std::move(path)), faults_(std::move(faults)) {}
    void Write(std::span<const std::uint8_t> bytes) override { faults_.Write(*real_, bytes); }
    void Flush() override { faults_.Flush(*real_); }
    void Close() override { faults_.Close(*real_); }
    bool Commit() override {
        faults_.plan.At(FaultStep::CommitReplacement, path_);
        return real_->Commit();
    }

private:
    std::unique_ptr<Replacement> real_;
    std::string path_;
    FaultyWrites faults_;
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
        return std::make_unique<FaultyWritable>(real_->CreateWritable(name),
                                                FaultyWrites{FullPath(name), kBackupSteps, plan_});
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
    std::optional<EntryIdentity> Identity() const override { return real_->Identity(); }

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
    std::unique_ptr<ReadableFile> OpenToLook(std::string_view name) override {
        return Wrap(real_->OpenToLook(name), name);
    }
    // The hold's reads right before the swap are ReadBeforeSwap's, not ReadNote's.
    std::unique_ptr<Replacement> Replace(std::string_view name, std::unique_ptr<ReadableFile> held,
                                         std::span<const std::uint8_t> expected) override {
        if (auto* faulty = dynamic_cast<FaultyReadableFile*>(held.get())) faulty->ReadAs(FaultStep::ReadBeforeSwap);
        plan_.At(FaultStep::CreateReplacement, FullPath(TemporaryName(name)));
        return WrapReplacement(real_->Replace(name, std::move(held), expected), name);
    }
    std::unique_ptr<Replacement> Recreate(std::string_view name) override {
        plan_.At(FaultStep::CreateReplacement, FullPath(TemporaryName(name)));
        return WrapReplacement(real_->Recreate(name), name);
    }
    void FlushSwap(std::string_view name) override {
        plan_.At(FaultStep::FlushSwap, FullPath(name));
        real_->FlushSwap(name);
        if (plan_.afterSwap) plan_.afterSwap(FullPath(name));
    }

    std::unique_ptr<Folder> MakeSubfolder(std::string_view name) override {
        plan_.At(FaultStep::MakeBackupFolder, FullPath(name));
        return std::make_unique<FaultyBackupFolder>(real_->MakeSubfolder(name), plan_);
    }
    void RemoveEmptySubfolder(std::string_view name) noexcept override { real_->RemoveEmptySubfolder(name); }
    std::unique_ptr<Folder> OpenSubfolder(std::string_view name) override {
        std::unique_ptr<Folder> real = real_->OpenSubfolder(name);
        return real ? std::make_unique<FaultyBackupFolder>(std::move(real), plan_) : nullptr;
    }

private:
    std::unique_ptr<Replacement> WrapReplacement(std::unique_ptr<Replacement> real, std::string_view name) {
        return std::make_unique<FaultyReplacement>(
            std::move(real), FullPath(name), FaultyWrites{FullPath(TemporaryName(name)), kReplacementSteps, plan_});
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
