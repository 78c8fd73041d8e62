#pragma once

#include <cstdint>
#include <vector>

// Which pairs overlapped in the accepted states and in the latest detection's tentative ones.
// Overlaps are told apart by whether the accepted states had them: a new one halves the pass,
// one that was there already (bodies placed into each other, or rounding the halving cannot get
// below) is parted by its contact. Keys are the kit's ordered pair keys, sorted.
class OverlapBook {
  public:
    // The tentative states the latest detection saw have become the accepted ones.
    void statesAccepted() {
        accepted = tentative;
        known = true;
    }
    // Halving cannot get away from the latest detection's overlaps: part them from now on.
    void keepTentative();
    // Whether the pair overlapped in the accepted states.
    bool overlappedBefore(std::uint64_t key) const;

    std::vector<std::uint64_t> accepted;
    std::vector<std::uint64_t> tentative; // of the latest detection
    // False once the accepted states changed behind the detection's back (a reset, a new
    // body): their overlaps are to be found again.
    bool known = false;
};
