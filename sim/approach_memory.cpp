/*
 * Raises a pair's speed to the highest remembered, hands it out once, and drops pairs no longer
 * listed.
 */
#include "sim/approach_memory.h"

#include <algorithm>

void ApproachMemory::remember(std::uint64_t pair, float speed) {
    // A new pair starts at 0, so remembering 2 and then 1.5 leaves 2.
    float& kept = speeds_[pair];
    kept = std::max(kept, speed);
}

float ApproachMemory::recall(std::uint64_t pair) {
    const auto it = speeds_.find(pair);
    if (it == speeds_.end())
        return 0.0f;
    const float speed = it->second;
    speeds_.erase(it);
    return speed;
}

void ApproachMemory::keepOnly(const std::vector<std::uint64_t>& pairs) {
    if (speeds_.empty())
        return;
    std::unordered_map<std::uint64_t, float> kept;
    for (std::uint64_t pair : pairs) {
        const auto it = speeds_.find(pair);
        // A pair listed twice is still kept once.
        if (it != speeds_.end())
            kept.insert(*it);
    }
    speeds_.swap(kept);
}
