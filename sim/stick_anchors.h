#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "math/mat4.h"
#include "math/vec3.h"

// Where the points of each sticking contact met, so that friction can hold the contact there
// rather than only stop its slip: an impulse from a neighbour, or the one point per pair a
// region is pushed at, sets a sticking contact slipping a little every sub-step, and stopping
// the slip each time never takes back the way already slipped. Keyed by the pair's key of
// scene indices.
class StickAnchors {
  public:
    // The pair's placement when the contact stuck: the rotation and the centre of mass (m) of
    // the body with the higher scene index in the coordinates of the other.
    struct Anchor {
        Mat4 turn;
        Vec3 shift;
    };
    const Anchor* find(std::uint64_t pair) const;
    void set(std::uint64_t pair, const Anchor& anchor) { anchors_[pair] = anchor; }
    void forget(std::uint64_t pair) { anchors_.erase(pair); }
    // Forgets every pair that is not in `pairs` (the pairs a detection still found near).
    void keepOnly(const std::vector<std::uint64_t>& pairs);
    void clear() { anchors_.clear(); }
    // Every pair anchored; for moving pairs between the memories of islands.
    const std::unordered_map<std::uint64_t, Anchor>& entries() const { return anchors_; }
    template <class Drop> void forgetIf(Drop drop) {
        std::erase_if(anchors_, [&](const auto& entry) { return drop(entry.first); });
    }

  private:
    std::unordered_map<std::uint64_t, Anchor> anchors_;
};
