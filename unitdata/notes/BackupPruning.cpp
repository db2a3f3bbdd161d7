#include "BackupPruning.h"

#include <algorithm>

namespace velmoria {
namespace {

constexpr std::size_t kKept = 1 + kNewestBackupsKept;

// Whether the backup at `at` holds what the note's file, the first state or a newer backup holds.
bool IsCopy(std::size_t count, const BackupContentAt& contentAt, std::size_t first, std::size_t at,
            const UnitImage& note) {
    const UnitImage& content = *contentAt(at);
    if (content == note || content == *contentAt(first)) return true;
    for (std::size_t newer = at + 1; newer < count; ++newer) {
        if (contentAt(newer) == content) return true;
    }
    return false;
}

}  // namespace

std::vector<std::size_t> BackupsToPrune(std::size_t count, const BackupContentAt& contentAt, const UnitImage& note) {
    if (count <= kKept) return {};
    std::size_t unusable = 0;
    std::size_t first = 0;
    for (; first < count && !contentAt(first); ++first) ++unusable;
    if (first == count) return {};
    // How many too many there are, counting as unit files the backups not yet looked at.
    const auto excess = [&] { return count - unusable > kKept ? count - unusable - kKept : 0; };

    std::vector<std::size_t> copies;
    std::vector<std::size_t> others;
    std::size_t at = first + 1;
    for (; at < count && copies.size() < excess(); ++at) {
        if (!contentAt(at)) {
            ++unusable;
            continue;
        }
        (IsCopy(count, contentAt, first, at, note) ? copies : others).push_back(at);
    }
    if (at < count) return copies;

    std::size_t left = excess();
    std::vector<std::size_t> pruned(copies.begin(),
                                    copies.begin() + static_cast<std::ptrdiff_t>(std::min(left, copies.size())));
    left -= pruned.size();
    // The first state then holds what the note's file holds, and the one more kept holds a content
    // that nothing else does.
    if (left > 0 && *contentAt(first) == note) --left;
    pruned.insert(pruned.end(), others.begin(), others.begin() + static_cast<std::ptrdiff_t>(left));
    std::ranges::sort(pruned);
    return pruned;
}

}  // namespace velmoria
