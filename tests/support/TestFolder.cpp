/*
 * Gives a test a folder of its own to fill, read back, lock and inspect, and deletes it when the
 * object ends. Names are UTF-8 and pass through At, which resolves them against the canonical
 * root; the root lies inside a uniquely named base folder, and it is the base that the destructor
 * removes. HoldExclusively and DenyAccess hand back holders whose release undoes the effect, so a
 * holder should be released before its folder is destroyed. The free functions at the end look
 * into the backup folder by way of the same methods.
 */
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Backups.h"
#include "FileSystem.h"
#include "HeldFile.h"
#include "UnitFiles.h"

#ifdef _WIN32
#include <process.h>
#define VELMORIA_GETPID _getpid
#else
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#endif
#define VELMORIA_GETPID getpid
#endif

namespace velmoria::test {
namespace fs = std::filesystem;

namespace {

// Tells apart the folders of one process; atomic, so threads never draw the same number.
std::atomic<int> folderCount{0};

// Gives the owner back the rights that SetReadOnly or a test took away. On POSIX, nothing can be
// removed from a folder that lacks write permission.
void MakeWritable(const fs::path& root) {
    std::error_code ignored;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    // Stepped with error codes: an entry past the path length the library handles must not stop
    // the clean-up.
    for (fs::recursive_directory_iterator it(root, ignored), end; it != end; it.increment(ignored)) {
        // Done before the iterator moves on, because the next increment may step into this very
        // entry.
        fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ignored);
    }
}

}  // namespace

TestFolder::TestFolder(std::string_view leafUtf8) {
    // A folder nobody has used: one left behind by an earlier run whose process had the same id
    // (Wine gives the same ids again soon) must not show up in this test's folder.
    do {
        // create_directory returns false for a folder that already exists, so a name ending in
        // "-0" that is taken leads to a try with "-1". Other errors throw.
        base_ = fs::temp_directory_path() /
                ("velmoria-test-" + std::to_string(VELMORIA_GETPID()) + "-" + std::to_string(folderCount++));
    } while (!fs::create_directory(base_));
    root_ = base_ / PathFromUtf8(leafUtf8);
    fs::create_directories(root_);
    // canonical needs an existing path, hence the creation first. It resolves links in the
    // temporary folder's path, so path() gives the resolved form.
    root_ = fs::canonical(root_);
    utf8_ = Utf8FromPath(root_);
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    // Windows removes no folder that is current: a test may have made this one current.
    fs::current_path(fs::temp_directory_path(), ignored);
    MakeWritable(base_);
    fs::remove_all(base_, ignored);
}

void TestFolder::Write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(At(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write test file " + std::string(name));
}

// Stores the image's bytes as they are, with no header or padding.
void TestFolder::Write(std::string_view name, const UnitImage& image) const { Write(name, Bytes(image)); }

std::vector<std::uint8_t> TestFolder::Read(std::string_view name) const {
    std::ifstream in(At(name), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read test file " + std::string(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True for folders too, which is how the backup folder itself is asked about.
bool TestFolder::Exists(std::string_view name) const { return fs::exists(At(name)); }

std::vector<std::string> TestFolder::Entries(std::string_view subfolder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(At(subfolder)))
        names.push_back(Utf8FromPath(entry.path().filename()));
    // A directory iterator promises no order, and tests compare these lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::optional<std::vector<std::uint8_t>>> TestFolder::Snapshot() const {
    std::map<std::string, std::optional<std::vector<std::uint8_t>>> snapshot;
    for (const std::string& name : Entries()) {
        // A folder maps to nullopt and an empty file to an empty vector, so the two stay distinct.
        // What lies inside a subfolder is not recorded.
        snapshot[name] = fs::is_directory(At(name)) ? std::nullopt : std::optional(Read(name));
    }
    return snapshot;
}

void TestFolder::SetReadOnly(std::string_view name) const {
    fs::permissions(At(name), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// Converting to shared_ptr<void> keeps HeldFile's own deleter, so the last copy to go still
// releases the file.
std::shared_ptr<void> TestFolder::HoldExclusively(std::string_view name) const {
    auto held = std::make_shared<HeldFile>(At(name), Holding::SharingNothing);
    if (!held->held()) throw std::runtime_error("cannot hold test file " + std::string(name));
    return held;
}

#ifndef _WIN32
std::shared_ptr<void> TestFolder::DenyAccess(std::string_view name) const {
    const fs::path path = At(name);
    // Read before the permissions are cleared, for the holder to put back.
    const fs::perms before = fs::status(path).permissions();
    fs::permissions(path, fs::perms::none);
#ifdef __linux__
    // Capabilities belong to the thread: the effective set loses the two that pass over
    // permissions, and gets them back from the permitted set on release.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> caps{};
    if (::syscall(SYS_capget, &header, caps.data()) != 0) throw std::runtime_error("cannot read the capabilities");
    const auto kept = caps;
    // Both capability numbers are below 32, so their bits lie in the first word. The permitted set
    // stays whole; without it the effective bits could not be raised again.
    caps[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (::syscall(SYS_capset, &header, caps.data()) != 0) throw std::runtime_error("cannot drop the capabilities");
    // The pointer is null, yet a shared_ptr built with a deleter runs it all the same. The
    // capabilities are set for the calling thread, so the holder must be released on the thread
    // that made it.
    return std::shared_ptr<void>(nullptr, [path, before, header, kept](void*) mutable {
        ::syscall(SYS_capset, &header, kept.data());
        std::error_code ignored;
        fs::permissions(path, before, ignored);
    });
#else
    return std::shared_ptr<void>(nullptr, [path, before](void*) {
        std::error_code ignored;
        fs::permissions(path, before, ignored);
    });
#endif
}
#endif

std::string InBackups(std::string_view name) { return kBackups + "/" + std::string(name); }

FileContents BackupContents(const TestFolder& folder) {
    if (!folder.Exists(kBackups)) return {};
    FileContents contents;
    for (const std::string& name : folder.Entries(kBackups)) contents.push_back(folder.Read(InBackups(name)));
    return contents;
}

void PrintTo(const BackupCount& count, std::ostream* out) {
    *out << count.backups << " backups, " << count.halfMade << " half-made";
}

// Uses EXPECT rather than ASSERT, so one bad file does not hide the next and the counts still come
// back. A missing backup folder counts as zero of both.
BackupCount ExpectOnlyBackupsOf(const TestFolder& folder, NoteSlot slot, const std::vector<UnitImage>& held,
                                const std::string& context) {
    BackupCount count;
    if (!folder.Exists(kBackups)) return count;
    const std::string halfMade = TemporaryName(NoteFileName(slot));
    for (const std::string& name : folder.Entries(kBackups)) {
        // Only this note's temporary name is excused, with its content unchecked since it may be
        // cut off anywhere. Another note's temporary file goes on to the checks below.
        if (name == halfMade) {
            ++count.halfMade;
            continue;
        }
        ++count.backups;
        EXPECT_EQ(BackupSlot(name), slot) << context << name;
        const std::vector<std::uint8_t> content = folder.Read(InBackups(name));
        // The whole content is compared, length included, so a shortened backup matches nothing.
        const bool heldByTheNote =
            std::ranges::any_of(held, [&](const UnitImage& image) { return content == Bytes(image); });
        EXPECT_TRUE(heldByTheNote) << context << name << " holds " << content.size() << " bytes the note never held";
    }
    return count;
}

}  // namespace velmoria::test
