/*
 * Looks up where a contact stuck by its pair key, and drops the pairs a detection no longer lists
 * by binary search in a sorted copy.
 */
#include "sim/stick_anchors.h"

#include <algorithm>

const StickAnchors::Anchor* StickAnchors::find(std::uint64_t pair) const {
    const auto it = anchors_.find(pair);
    return it == anchors_.end() ? nullptr : &it->second;
}

void StickAnchors::keepOnly(const std::vector<std::uint64_t>& pairs) {
    if (anchors_.empty())
        return;
    std::vector<std::uint64_t> near = pairs;
    std::sort(near.begin(), near.end());
    forgetIf(
        [&](std::uint64_t pair) { return !std::binary_search(near.begin(), near.end(), pair); });
}
