#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// The speeds pairs approached with before the gap keeping slowed them, ahead of their meeting,
// so that the meeting a pass later rebounds as restitution asks of the speed the pair came
// with, not of the one the slow-down left. Keyed by the pair's key of scene indices.
class ApproachMemory {
  public:
    // The pair was slowed from approaching at `speed` (m/s).
    void remember(std::uint64_t pair, float speed);
    // The speed remembered for the pair (m/s; 0: none), forgotten from now on.
    float recall(std::uint64_t pair);
    // Forgets every pair that is not in `pairs` (the pairs a detection still found near).
    void keepOnly(const std::vector<std::uint64_t>& pairs);
    void clear() { speeds_.clear(); }
    // Every pair remembered, with its speed (m/s); for moving pairs between memories.
    const std::unordered_map<std::uint64_t, float>& speeds() const { return speeds_; }
    void set(std::uint64_t pair, float speed) { speeds_[pair] = speed; }
    template <class Drop> void forgetIf(Drop drop) {
        std::erase_if(speeds_, [&](const auto& entry) { return drop(entry.first); });
    }
    bool empty() const { return speeds_.empty(); }

  private:
    std::unordered_map<std::uint64_t, float> speeds_;
};
