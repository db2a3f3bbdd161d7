/*
 * Keeps a folder tree in memory in two versions, the one calls see through the cache and the one
 * on the disk, and lets a flush carry changes from the first to the second. Folder, file and
 * replacement objects hold indexes into one shared State, so handles of the same model see each
 * other's changes. A call that changes something first refuses what it must, then counts a step,
 * then alters the state and finally tells the observer; a kill stops it at the count, before
 * anything is altered. The trees a power cut could leave come from the same data, by combining
 * subsets of the waiting name changes with the possible contents of unflushed files.
 */
#include "DiskModel.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <stdexcept>

#include "FileContent.h"
#include "FileError.h"

namespace velmoria::test {

namespace {

// A folder's entry: a file (an index into the files) or a folder (an index into the folders).
struct Entry {
    bool folder = false;
    // Stays -1 until set, which is no valid index.
    int index = -1;
    // Apply compares entries to learn whether a name still stands for the same file or folder.
    friend bool operator==(const Entry&, const Entry&) = default;
};

// A name made (no `from`), removed (no `to`) or renamed, waiting for its folder's flush.
struct NameChange {
    std::string from;
    std::string to;
    Entry entry;
};

using Names = std::map<std::string, Entry>;

// Replays one change on a set of names that may lack the changes before it. If a file is created
// as T and renamed to A, and just the rename is applied, there is no T to erase, yet A appears.
void Apply(const NameChange& change, Names& names) {
    if (!change.from.empty()) {
        const auto found = names.find(change.from);
        // The name may still stand for an older entry when an earlier change was left out. Say A
        // is file 0 on the disk, file 1 is swapped in as A and A is then removed: with the swap
        // left out, the removal of file 1 must not erase file 0.
        if (found != names.end() && found->second == change.entry) names.erase(found);
    }
    // Overwrites an entry already under that name, which is how a swap replaces the old file.
    if (!change.to.empty()) names[change.to] = change.entry;
}

// Applying `waiting` in order to `onDisk` gives `visible`. Whoever changes `visible` must queue
// the matching change, or the crash states drift away from what the program sees.
struct ModelFolderData {
    Names visible;
    Names onDisk;
    std::vector<NameChange> waiting;
};

// A file's data, by content number: on the disk, in the cache, and as a write cut short would leave
// it (the cached data's first half).
struct ModelFileData {
    int onDisk = 0;
    int cached = 0;
    // Counts as a possible content just while `cached` differs from `onDisk`.
    int torn = 0;
};

// A tree flattened to paths with content numbers; -1 for a folder.
using FlatTree = std::map<std::string, int>;

}  // namespace

struct DiskModel::State {
    std::vector<std::vector<std::uint8_t>> contents{{}};  // number 0 is the empty file
    // The reverse of `contents`, so equal bytes share one number and trees can be compared by
    // number. Both must grow together.
    std::map<std::vector<std::uint8_t>, int> numbers{{{}, 0}};
    // Grows but never shrinks, so an index in an entry, a waiting change or an open handle stays
    // valid after the name is removed.
    std::vector<ModelFileData> files;
    // The braces hold a count here, since a ModelFolderData cannot be made from 1.
    std::vector<ModelFolderData> folders{1};  // folder 0 is the root
    int steps = 0;
    int flushes = 0;
    // Steps count from 1, so 0 matches none; `skipFlush` works the same way.
    int killAt = 0;
    int skipFlush = 0;
    bool dead = false;
    std::vector<std::string> flushLog;
    std::function<void(const std::string&)> observer;

    // Offers the next free number and takes it just for bytes not seen before. With the empty file
    // alone in the table, new bytes get 1, and the same bytes later get 1 again without a second
    // copy.
    int Number(const std::vector<std::uint8_t>& bytes) {
        const auto [found, added] = numbers.try_emplace(bytes, static_cast<int>(contents.size()));
        if (added) contents.push_back(bytes);
        return found->second;
    }

    // For calls that read or check: they fail in a dead process but count no step.
    void ThrowIfDead() const {
        if (dead) throw Killed{};
    }
    // Starts a step; false when the process is dead or dies at this step.
    bool TryStep() {
        if (dead) return false;
        // With `killAt` 3, two steps succeed and the third is counted but refused, so its change
        // is not made. The test is for equality, so a number already passed kills nothing.
        if (++steps == killAt) dead = true;
        return !dead;
    }
    void Step() {
        if (!TryStep()) throw Killed{};
    }
    // Counts a flush; false when it is the one to skip.
    bool Flush(const std::string& what) {
        // A skipped flush is logged too, so entry n - 1 of the log describes flush n.
        flushLog.push_back(what);
        return ++flushes != skipFlush;
    }
    // Called after the change is made, so an observer that asks for the crash states gets those
    // that include this step. It must not throw during Remove or RemoveEmptySubfolder, which are
    // noexcept.
    void Done(const std::string& what) const {
        if (observer) observer(what);
    }

    // Counts no step; the caller does that first. `from` must exist, as `at` throws otherwise, and
    // an entry already at `to` is replaced.
    void Rename(int folder, const std::string& from, const std::string& to) {
        ModelFolderData& data = folders[folder];
        // A copy, because the erase below destroys the map's own entry.
        const Entry entry = data.visible.at(from);
        data.visible.erase(from);
        data.visible[to] = entry;
        data.waiting.push_back({from, to, entry});
    }
    // The file `name` in `folder`, made empty, or made when missing.
    int CreateOrTruncate(int folder, const std::string& name, const std::string& path) {
        ModelFolderData& data = folders[folder];
        const auto found = data.visible.find(name);
        // Comes before the step, so a refused call uses up no step number.
        if (found != data.visible.end() && found->second.folder) throw FileError(FileErrorKind::Generic, path, EISDIR);
        Step();
        if (found != data.visible.end()) {
            // `onDisk` keeps its number, so until a flush a power cut can bring back either the
            // old data or an empty file. The name already stands, so no name change is queued.
            files[found->second.index].cached = 0;
            files[found->second.index].torn = 0;
            Done("truncate " + path);
            return found->second.index;
        }
        const Entry entry{false, static_cast<int>(files.size())};
        // The new file is empty on the disk as well: if its name gets there before its data is
        // flushed, a power cut leaves an empty file.
        files.push_back({});
        data.visible[name] = entry;
        data.waiting.push_back({"", name, entry});
        Done("create " + path);
        return entry.index;
    }

    // Walks down from `folder` by names, so what lies in a folder whose own name is absent from
    // `tree` does not show up. `tree` is indexed by folder and `content` by file, which lets the
    // same walk serve the visible tree and a supposed crash.
    void Flatten(const std::vector<Names>& tree, int folder, const std::string& prefix, const std::vector<int>& content,
                 FlatTree& flat) const {
        for (const auto& [name, entry] : tree[folder]) {
            const std::string path = prefix + name;
            if (!entry.folder) {
                flat[path] = content[entry.index];
                continue;
            }
            // Recorded for the folder itself, so that an empty folder still appears in the result.
            flat[path] = -1;
            Flatten(tree, entry.index, path + "/", content, flat);
        }
    }

    DiskFiles Expand(const FlatTree& flat) const {
        DiskFiles expanded;
        for (const auto& [path, number] : flat) {
            if (number < 0) {
                expanded[path] = std::nullopt;
            } else {
                expanded[path] = contents[number];
            }
        }
        return expanded;
    }
};

namespace {

using State = DiskModel::State;

// Holds the file's index rather than its name, so it goes on reading the same file after a rename
// or removal, and sees later writes to it.
class ModelReadableFile final : public ReadableFile {
public:
    ModelReadableFile(std::shared_ptr<State> state, int file) : state_(std::move(state)), file_(file) {}
    std::uint64_t Size() override {
        state_->ThrowIfDead();
        return Bytes().size();
    }
    std::size_t ReadFromStart(std::span<std::uint8_t> buffer) override {
        state_->ThrowIfDead();
        const std::vector<std::uint8_t>& bytes = Bytes();
        // A buffer larger than the file is filled in part; the returned count says how far.
        const std::size_t count = std::min(buffer.size(), bytes.size());
        std::copy_n(bytes.begin(), count, buffer.begin());
        return count;
    }

private:
    // The reference holds until Number adds a content, which may move the table, so it is used
    // within one call.
    const std::vector<std::uint8_t>& Bytes() const { return state_->contents[state_->files[file_].cached]; }

    std::shared_ptr<State> state_;
    int file_;
};

class ModelWritable final : public NewFile {
public:
    ModelWritable(std::shared_ptr<State> state, int file, std::string path)
        : state_(std::move(state)), file_(file), path_(std::move(path)) {}
    // Appends to the cached data and leaves the disk's alone. With 4 bytes cached, writing 6 gives
    // 10 bytes, and the cut-short variant is the first 5 of the whole, not half of the new part.
    void Write(std::span<const std::uint8_t> bytes) override {
        state_->Step();
        ModelFileData& data = state_->files[file_];
        // A copy, both to extend it and because contents are shared by number and must not change
        // in place.
        std::vector<std::uint8_t> written = state_->contents[data.cached];
        written.insert(written.end(), bytes.begin(), bytes.end());
        data.torn =
            state_->Number({written.begin(), written.begin() + static_cast<std::ptrdiff_t>(written.size() / 2)});
        data.cached = state_->Number(written);
        state_->Done("write " + path_);
    }
    void Flush() override {
        state_->Step();
        // Afterwards both numbers agree, so a power cut has one possible content for this file.
        // When skipped, the data stays at risk, though the caller sees a success.
        if (state_->Flush("file " + path_)) state_->files[file_].onDisk = state_->files[file_].cached;
        state_->Done("flush " + path_);
    }
    // Puts nothing on the disk; data not flushed before stays in the cache.
    void Close() override { state_->ThrowIfDead(); }

private:
    std::shared_ptr<State> state_;
    int file_;
    std::string path_;
};

// Serves the unit files' folder and the backup folder alike.
class ModelFolder final : public GameFolder {
public:
    ModelFolder(std::shared_ptr<State> state, int folder, std::string path)
        : state_(std::move(state)), folder_(folder), path_(std::move(path)) {}

    std::string FullPath(std::string_view name) const override { return path_ + "/" + std::string(name); }

    EntryInfo Inspect(std::string_view name) override {
        state_->ThrowIfDead();
        const std::optional<Entry> entry = Find(name);
        if (!entry) return {};
        return {.exists = true, .directory = entry->folder};
    }

    // Both ways of opening behave alike here, and give null for a missing name or a folder.
    std::unique_ptr<ReadableFile> OpenExclusive(std::string_view name) override { return OpenFile(name); }
    std::unique_ptr<ReadableFile> OpenToLook(std::string_view name) override { return OpenFile(name); }

    std::unique_ptr<Replacement> Replace(std::string_view name, std::unique_ptr<ReadableFile> held,
                                         std::span<const std::uint8_t> expected) override {
        return MakeReplacement(name, std::move(held), expected, false);
    }

    // With no old file to check, Commit takes the name only if it is still free.
    std::unique_ptr<Replacement> Recreate(std::string_view name) override {
        return MakeReplacement(name, nullptr, {}, true);
    }

    // The name is not needed, as the flush covers the folder's whole list of waiting changes.
    void FlushSwap(std::string_view) override { FlushNames(); }

    std::unique_ptr<Folder> MakeSubfolder(std::string_view name) override {
        state_->ThrowIfDead();
        const std::optional<Entry> existing = Find(name);
        if (existing && !existing->folder) throw FileError(FileErrorKind::Generic, FullPath(name), EEXIST);
        // A folder already there is handed out without a step.
        if (existing) return Sub(*existing, name);
        state_->Step();
        const Entry made{true, static_cast<int>(state_->folders.size())};
        // May move the folders in memory, so Data() is asked again afterwards instead of keeping a
        // reference from before.
        state_->folders.emplace_back();
        Data().visible[std::string(name)] = made;
        Data().waiting.push_back({"", std::string(name), made});
        state_->Done("make folder " + FullPath(name));
        return Sub(made, name);
    }

    void RemoveEmptySubfolder(std::string_view name) noexcept override {
        const std::optional<Entry> entry = Find(name);
        // TryStep comes last, so a refused removal counts no step, and it returns false where Step
        // would throw out of a noexcept method.
        if (!entry || !entry->folder || !state_->folders[entry->index].visible.empty() || !state_->TryStep()) return;
        Data().visible.erase(std::string(name));
        Data().waiting.push_back({std::string(name), "", *entry});
        state_->Done("remove folder " + FullPath(name));
    }

    std::unique_ptr<Folder> OpenSubfolder(std::string_view name) override {
        state_->ThrowIfDead();
        const std::optional<Entry> entry = Find(name);
        if (!entry || !entry->folder) return nullptr;
        return Sub(*entry, name);
    }

    std::vector<std::string> ListFiles() override {
        state_->ThrowIfDead();
        std::vector<std::string> names;
        for (const auto& [name, entry] : Data().visible) {
            if (!entry.folder) names.push_back(name);
        }
        return names;
    }

    std::unique_ptr<ReadableFile> OpenForReading(std::string_view name) override { return OpenFile(name); }

    std::unique_ptr<NewFile> CreateWritable(std::string_view name) override {
        state_->ThrowIfDead();
        const int file = state_->CreateOrTruncate(folder_, std::string(name), FullPath(name));
        return std::make_unique<ModelWritable>(state_, file, FullPath(name));
    }

    bool RenameIfFree(std::string_view from, std::string_view to) override {
        state_->ThrowIfDead();
        // A file or a folder at `to` both count as taken. Neither this answer nor the error below
        // uses up a step.
        if (Find(to)) return false;
        if (!Find(from)) throw FileError(FileErrorKind::Generic, FullPath(from), ENOENT);
        state_->Step();
        state_->Rename(folder_, std::string(from), std::string(to));
        state_->Done("rename " + FullPath(from) + " to " + std::string(to));
        return true;
    }

    void FlushNames() override {
        state_->Step();
        // Order matters: for a file created as T and renamed to A, replaying the rename first
        // would leave both names on the disk. A skipped flush keeps the list, so a later one still
        // carries it out.
        if (state_->Flush("folder " + path_)) {
            for (const NameChange& change : Data().waiting) Apply(change, Data().onDisk);
            Data().waiting.clear();
        }
        state_->Done("flush folder " + path_);
    }

    // Puts the file's data on the disk; its name waits for its folder's flush.
    void FlushFile(std::string_view name) override {
        state_->ThrowIfDead();
        const std::optional<Entry> entry = Find(name);
        if (!entry || entry->folder) throw FileError(FileErrorKind::Generic, FullPath(name), ENOENT);
        state_->Step();
        ModelFileData& file = state_->files[entry->index];
        if (state_->Flush("file " + FullPath(name))) file.onDisk = file.cached;
        state_->Done("flush " + FullPath(name));
    }

    // A folder's number is never given to another.
    std::optional<EntryIdentity> Identity() const override {
        return EntryIdentity{0, static_cast<std::uint64_t>(folder_)};
    }

    void Remove(std::string_view name) noexcept override {
        const std::optional<Entry> entry = Find(name);
        // Once the process is dead this does nothing, so a killed run's temporary file stays for
        // the next run to find.
        if (!entry || entry->folder || !state_->TryStep()) return;
        Data().visible.erase(std::string(name));
        Data().waiting.push_back({std::string(name), "", *entry});
        state_->Done("remove " + FullPath(name));
    }

    // Puts the replacement of `name` in its place, in one step.
    void SwapIn(std::string_view name) {
        state_->Step();
        // Moves the name alone. If the replacement's data was not flushed before, a power cut can
        // leave the new name on an empty or half-written file.
        state_->Rename(folder_, TemporaryName(name), std::string(name));
        state_->Done("swap in " + FullPath(name));
    }

private:
    // Defined after ModelReplacement, whose full type it needs.
    std::unique_ptr<Replacement> MakeReplacement(std::string_view name, std::unique_ptr<ReadableFile> held,
                                                 std::span<const std::uint8_t> expected, bool inPlaceOfMissing);

    ModelFolderData& Data() const { return state_->folders[folder_]; }

    // Gives a copy, so callers may erase the name and still use the entry.
    std::optional<Entry> Find(std::string_view name) const {
        const auto found = Data().visible.find(std::string(name));
        if (found == Data().visible.end()) return std::nullopt;
        return found->second;
    }

    std::unique_ptr<Folder> Sub(Entry entry, std::string_view name) const {
        return std::make_unique<ModelFolder>(state_, entry.index, FullPath(name));
    }

    std::unique_ptr<ReadableFile> OpenFile(std::string_view name) {
        state_->ThrowIfDead();
        const std::optional<Entry> entry = Find(name);
        if (!entry || entry->folder) return nullptr;
        return std::make_unique<ModelReadableFile>(state_, entry->index);
    }

    // Shared, so the data lives on while a folder or file handle does, even after the DiskModel is
    // gone.
    std::shared_ptr<State> state_;
    int folder_;
    std::string path_;
};

// The new content of a file of the model's folder: checked and swapped in as the layers do it, or
// named while the name is free; removed when dropped before that.
class ModelReplacement final : public Replacement {
public:
    ModelReplacement(ModelFolder& folder, std::string name, std::unique_ptr<NewFile> out,
                     std::unique_ptr<ReadableFile> held, std::span<const std::uint8_t> expected, bool inPlaceOfMissing)
        : folder_(folder),
          name_(std::move(name)),
          out_(std::move(out)),
          held_(std::move(held)),
          expected_(expected.begin(), expected.end()),
          inPlaceOfMissing_(inPlaceOfMissing) {}
    ~ModelReplacement() override {
        // Also runs after a failed Commit. If a kill interrupted the work, Remove does nothing and
        // the temporary file remains.
        if (!committed_) folder_.Remove(TemporaryName(name_));
    }

    void Write(std::span<const std::uint8_t> bytes) override { out_->Write(bytes); }
    void Flush() override { out_->Flush(); }
    void Close() override { out_->Close(); }

    bool Commit() override {
        // A taken name gives false, which leaves `committed_` unset, so the destructor removes the
        // temporary file.
        if (inPlaceOfMissing_) return committed_ = folder_.RenameIfFree(TemporaryName(name_), name_);
        // No other program writes the model's files; the check is still made as the layers make it.
        if (held_ && !HoldsExactly(*held_, expected_)) return false;
        held_.reset();
        folder_.SwapIn(name_);
        // Set after the swap: if SwapIn throws, the replacement still counts as not committed.
        return committed_ = true;
    }

private:
    // The folder object must outlive the replacement, whose destructor uses it too.
    ModelFolder& folder_;
    std::string name_;
    std::unique_ptr<NewFile> out_;
    std::unique_ptr<ReadableFile> held_;
    // Copied, as the span passed in merely views the caller's bytes until Commit needs them.
    std::vector<std::uint8_t> expected_;
    bool inPlaceOfMissing_;
    bool committed_ = false;
};

std::unique_ptr<Replacement> ModelFolder::MakeReplacement(std::string_view name, std::unique_ptr<ReadableFile> held,
                                                          std::span<const std::uint8_t> expected,
                                                          bool inPlaceOfMissing) {
    state_->ThrowIfDead();
    const std::optional<Entry> target = Find(name);
    if (target && target->folder) throw FileError(FileErrorKind::Generic, FullPath(name), EISDIR);
    // Creating the temporary file is a step of its own, and empties one left over from an earlier
    // run.
    return std::make_unique<ModelReplacement>(*this, std::string(name), CreateWritable(TemporaryName(name)),
                                              std::move(held), expected, inPlaceOfMissing);
}

// The folder at `path` (slash-separated, inside the root), made on the disk when missing.
int FolderAt(State& state, const std::string& path) {
    // An empty path gives the root.
    int folder = 0;
    std::size_t start = 0;
    while (start < path.size()) {
        // The last part has no slash after it, so the path's end is used. For "a/b" the names are
        // "a" (start 0, slash 1) and "b" (start 2, end 3).
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        // Looks at `onDisk` because the constructor fills `visible` only at the end.
        if (!state.folders[folder].onDisk.contains(name)) {
            const Entry made{true, static_cast<int>(state.folders.size())};
            state.folders.emplace_back();
            state.folders[folder].onDisk[name] = made;
        }
        folder = state.folders[folder].onDisk.at(name).index;
        start = slash + 1;
    }
    return folder;
}

// Every choice among `options` per position: calls `visit` with each combination in turn.
void EveryCombination(const std::vector<std::vector<int>>& options, std::vector<int>& chosen, std::size_t at,
                      const std::function<void()>& visit) {
    // `chosen` must already have one place per position. Options {0, 4} and {2} give the visits
    // 0,2 and 4,2; with no positions there is one visit, so a tree without files is still counted.
    if (at == options.size()) {
        visit();
        return;
    }
    for (int option : options[at]) {
        chosen[at] = option;
        EveryCombination(options, chosen, at + 1, visit);
    }
}

}  // namespace

DiskModel::DiskModel(const DiskFiles& onDisk) : state_(std::make_shared<State>()) {
    for (const auto& [path, content] : onDisk) {
        if (!content) {
            FolderAt(*state_, path);
            continue;
        }
        const std::size_t slash = path.rfind('/');
        const int folder = slash == std::string::npos ? 0 : FolderAt(*state_, path.substr(0, slash));
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const int number = state_->Number(*content);
        state_->folders[folder].onDisk[name] = {false, static_cast<int>(state_->files.size())};
        // Three equal numbers mean the file starts out flushed, with one possible content.
        state_->files.push_back({number, number, number});
    }
    // Done last, when the names are complete; nothing is waiting and no step has been counted.
    for (ModelFolderData& folder : state_->folders) folder.visible = folder.onDisk;
}

DiskModel::~DiskModel() = default;

std::unique_ptr<GameFolder> DiskModel::Enter(const std::string& path) {
    state_->ThrowIfDead();
    if (path != kRoot) return nullptr;
    return std::make_unique<ModelFolder>(state_, 0, std::string(kRoot));
}

// Does not check for a killed process, so a test can look at what one left behind.
DiskFiles DiskModel::Visible() const {
    std::vector<Names> tree;
    for (const ModelFolderData& folder : state_->folders) tree.push_back(folder.visible);
    std::vector<int> content;
    for (const ModelFileData& file : state_->files) content.push_back(file.cached);
    FlatTree flat;
    state_->Flatten(tree, 0, "", content, flat);
    return state_->Expand(flat);
}

std::vector<DiskFiles> DiskModel::CrashStates() const {
    const State& state = *state_;
    // Each waiting name change is on the disk or not; each file written since its last flush holds
    // its data on the disk, its data in the cache, or a write cut short.
    std::vector<std::pair<int, const NameChange*>> waiting;
    for (std::size_t folder = 0; folder < state.folders.size(); ++folder) {
        for (const NameChange& change : state.folders[folder].waiting) waiting.emplace_back(folder, &change);
    }
    // The number of subsets doubles with each change: 20 give 1,048,576, each combined with the
    // file contents. The limit also keeps the shifts below within 32 bits.
    if (waiting.size() > 20) throw std::logic_error("too many name changes waiting to enumerate");
    std::vector<std::vector<int>> contentOptions;
    for (const ModelFileData& file : state.files) {
        // A set, because the cut-short data may equal the old or the new: a truncated file that
        // had content 4 gives just 0 and 4.
        std::set<int> options{file.onDisk};
        if (file.cached != file.onDisk) options.insert({file.cached, file.torn});
        contentOptions.emplace_back(options.begin(), options.end());
    }

    // Different choices often give the same tree, for instance when a file's name is missing from
    // it; comparing numbers drops the repeats cheaply.
    std::set<FlatTree> seen;
    std::vector<int> content(state.files.size());
    // Bit i says whether change i reached the disk. With 3 waiting there are 8 masks; 0 applies
    // none and 5 applies the first and third.
    for (std::uint32_t mask = 0; mask < (1u << waiting.size()); ++mask) {
        std::vector<Names> tree;
        for (const ModelFolderData& folder : state.folders) tree.push_back(folder.onDisk);
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            // Applied from the lowest bit up, which keeps each folder's changes in the order they
            // were made.
            if (mask & (1u << i)) Apply(*waiting[i].second, tree[waiting[i].first]);
        }
        EveryCombination(contentOptions, content, 0, [&] {
            FlatTree flat;
            state.Flatten(tree, 0, "", content, flat);
            seen.insert(std::move(flat));
        });
    }
    std::vector<DiskFiles> states;
    // The bytes are filled in after repeats are gone, so they are copied once per distinct tree.
    for (const FlatTree& flat : seen) states.push_back(state.Expand(flat));
    return states;
}

// Replaces the observer set before; an empty function turns the reports off.
void DiskModel::OnStep(std::function<void(const std::string& step)> observer) {
    state_->observer = std::move(observer);
}

// The count runs from the model's construction, not from this call: after 7 steps, KillAt(9)
// strikes at the second step from now.
void DiskModel::KillAt(int step) { state_->killAt = step; }

// Names and data stay as the dead process left them, waiting changes included, and the step count
// runs on. Clearing `killAt` also cancels a kill not yet reached.
void DiskModel::Revive() {
    state_->dead = false;
    state_->killAt = 0;
}

// Counted from construction as well, and kept across Revive.
void DiskModel::SkipFlush(int flush) { state_->skipFlush = flush; }

// Includes the step at which the process died, but not calls made after that.
int DiskModel::Steps() const { return state_->steps; }

const std::vector<std::string>& DiskModel::FlushLog() const { return state_->flushLog; }

}  // namespace velmoria::test
