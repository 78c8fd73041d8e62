#pragma once

#include <cstdint>
#include <utility>

// Keys of pairs of non-negative identifiers: the first in the high half, so that keys sort by
// (first, second).
inline std::uint64_t orderedPairKey(int first, int second) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32) |
           static_cast<std::uint32_t>(second);
}
// The key of the unordered pair: the smaller identifier first.
inline std::uint64_t pairKey(int a, int b) {
    if (a > b)
        std::swap(a, b);
    return orderedPairKey(a, b);
}
inline int firstOf(std::uint64_t key) {
    return static_cast<int>(key >> 32);
}
inline int secondOf(std::uint64_t key) {
    return static_cast<int>(key & 0xffffffffu);
}
