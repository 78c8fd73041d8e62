#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct BodyEntry;
class RigidBody;

// An axis-aligned world box, m.
struct IslandBox {
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};

    bool overlaps(const IslandBox& o) const {
        return lo[0] <= o.hi[0] && o.lo[0] <= hi[0] && lo[1] <= o.hi[1] && o.lo[1] <= hi[1] &&
               lo[2] <= o.hi[2] && o.lo[2] <= hi[2];
    }
    bool contains(const IslandBox& o) const {
        return lo[0] <= o.lo[0] && o.hi[0] <= hi[0] && lo[1] <= o.lo[1] && o.hi[1] <= hi[1] &&
               lo[2] <= o.lo[2] && o.hi[2] <= hi[2];
    }
    void join(const IslandBox& o);
};

// Bodies that can touch within a sub-step, and the pairs they can touch in.
struct Island {
    std::vector<int> bodies;          // entry indices, ascending
    std::vector<std::uint64_t> pairs; // kit pair keys, ascending
    bool awake = false;               // a body of it is awake
};

// Groups movable bodies into islands: two bodies whose boxes overlap are in one island, and
// so, transitively, is every body a chain of such pairs joins. Fixed bodies join nothing: a
// pair of a body with a fixed one belongs to the body's island. Islands are in the order of
// their first bodies, so the grouping depends on the boxes alone.
class IslandPlan {
  public:
    // `boxes` by entry index; `members`: the movable bodies to group (entry indices), the
    // others being grouped already or stepped elsewhere. Every registered fixed body takes part.
    void form(const std::vector<BodyEntry>& entries, std::span<const IslandBox> boxes,
              std::span<const int> members);

    std::vector<Island> islands;
    // Islands whose storage the next form reuses; a caller may give back what it took.
    std::vector<Island> spare_;

    // Boxes more than this many grid cells across are tried against every box.
    static constexpr double BigInCells = 4.0;

  private:
    int find(int i);
    void findPairs(const std::vector<BodyEntry>& entries, std::span<const IslandBox> boxes);
    void addPair(const std::vector<BodyEntry>& entries, int i, int j);
    int cellOf(double x, int axis) const; // grid coordinate, clamped

    std::vector<int> items_;    // entry indices of the bodies with boxes: members, fixed bodies
    std::vector<int> parent_;   // union-find by entry index
    std::vector<int> islandOf_; // by entry index, of the latest form
    std::vector<int> ordered_;  // the members, ascending
    struct Pair {
        std::uint64_t key;
        int body; // entry index of a movable body of the pair
    };
    std::vector<Pair> keys_;
    // The grid: cell edge (m) and the low corner of its first cell (world, m).
    double cell_ = 0.0;
    double origin_[3] = {0, 0, 0};
    struct CellItem {
        std::uint64_t cell; // three 20-bit coordinates
        int item;           // entry index
    };
    std::vector<CellItem> cells_;
    std::vector<double> extents_;
    std::vector<int> big_;    // entry indices of the boxes kept out of the grid
    std::vector<char> isBig_; // by entry index
};
