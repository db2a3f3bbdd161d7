#include "BackupPruning.h"

#include <algorithm>

namespace velmoria {
namespace {

// Whether the backup at `at` holds what the note's file, the first state or a newer backup holds.
bool IsCopy(std::span<const std::optional<UnitImage>> contents, std::size_t first, std::size_t at,
            const UnitImage& note) {
    const UnitImage& content = *contents[at];
    if (content == note || content == *contents[first]) return true;
    return std::any_of(contents.begin() + static_cast<std::ptrdiff_t>(at) + 1, contents.end(),
                       [&content](const std::optional<UnitImage>& newer) { return newer == content; });
}

}  // namespace

std::vector<std::size_t> BackupsToPrune(std::span<const std::optional<UnitImage>> contents, const UnitImage& note) {
    std::vector<std::size_t> usable;
    for (std::size_t at = 0; at < contents.size(); ++at) {
        if (contents[at]) usable.push_back(at);
    }
    if (usable.empty()) return {};
    if (usable.size() <= 1 + kNewestBackupsKept) return {};
    const std::size_t first = usable.front();
    std::vector<std::size_t> copies;
    std::vector<std::size_t> others;
    for (auto at = usable.begin() + 1; at != usable.end(); ++at) {
        (IsCopy(contents, first, *at, note) ? copies : others).push_back(*at);
    }

    std::size_t excess = usable.size() - (1 + kNewestBackupsKept);
    std::vector<std::size_t> pruned(copies.begin(),
                                    copies.begin() + static_cast<std::ptrdiff_t>(std::min(excess, copies.size())));
    excess -= pruned.size();
    // The first state then holds what the note's file holds, and the one more kept holds a content
    // that nothing else does.
    if (excess > 0 && *contents[first] == note) --excess;
    pruned.insert(pruned.end(), others.begin(), others.begin() + static_cast<std::ptrdiff_t>(excess));
    std::ranges::sort(pruned);
    return pruned;
}

}  // namespace velmoria
