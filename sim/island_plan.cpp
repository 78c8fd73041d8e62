#include "sim/island_plan.h"

#include <algorithm>
#include <cmath>

#include "sim/rigid_body.h"
#include "sim/simulation.h"

void IslandBox::join(const IslandBox& o) {
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], o.lo[k]);
        hi[k] = std::max(hi[k], o.hi[k]);
    }
}

int IslandPlan::find(int i) {
    while (parent_[i] != i) {
        parent_[i] = parent_[parent_[i]];
        i = parent_[i];
    }
    return i;
}

namespace {

// Cells per axis the grid's coordinates are clamped to; keys pack three of them.
constexpr double kCellsPerAxis = 1 << 20;

bool finiteBox(const IslandBox& b) {
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(b.lo[k]) || !std::isfinite(b.hi[k]))
            return false;
    }
    return true;
}

double largestExtent(const IslandBox& b) {
    return std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]});
}

} // namespace

void IslandPlan::addPair(const std::vector<BodyEntry>& entries, int i, int j) {
    const RigidBody& bi = *entries[i].body;
    const RigidBody& bj = *entries[j].body;
    const int a = std::min(bi.contactId, bj.contactId);
    const int b = std::max(bi.contactId, bj.contactId);
    keys_.push_back({(static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b),
                     bi.fixed() ? j : i});
    if (!bi.fixed() && !bj.fixed()) {
        const int ri = find(i), rj = find(j);
        // The smaller index as the root: an island's root is its first body whatever the
        // order pairs are found in.
        if (ri != rj)
            parent_[std::max(ri, rj)] = std::min(ri, rj);
    }
}

int IslandPlan::cellOf(double x, int axis) const {
    const double t = std::floor((x - origin_[axis]) / cell_);
    return static_cast<int>(std::clamp(t, 0.0, kCellsPerAxis - 1));
}

void IslandPlan::findPairs(const std::vector<BodyEntry>& entries,
                           std::span<const IslandBox> boxes) {
    // A uniform grid whose cells are twice the median box: a pile's boxes each fall in a few
    // cells and meet only the boxes there, where sweeping along one axis meets a whole slab of
    // the pile. Boxes far bigger than the cells (a floor) or not finite are tried against
    // every box instead.
    extents_.clear();
    for (int i : items_) {
        if (!entries[i].body->fixed() && finiteBox(boxes[i]))
            extents_.push_back(largestExtent(boxes[i]));
    }
    cell_ = 0.0;
    if (!extents_.empty()) {
        auto mid = extents_.begin() + extents_.size() / 2;
        std::nth_element(extents_.begin(), mid, extents_.end());
        cell_ = 2.0 * *mid;
    }
    const bool grid = cell_ > 0.0 && std::isfinite(cell_);
    big_.clear();
    isBig_.assign(entries.size(), 0);
    cells_.clear();
    for (int k = 0; k < 3; ++k)
        origin_[k] = 0.0;
    bool first = true;
    for (int i : items_) {
        const IslandBox& b = boxes[i];
        if (!grid || !finiteBox(b) || largestExtent(b) > BigInCells * cell_) {
            big_.push_back(i);
            isBig_[i] = 1;
            continue;
        }
        for (int k = 0; k < 3; ++k)
            origin_[k] = first ? b.lo[k] : std::min(origin_[k], b.lo[k]);
        first = false;
    }
    for (int i : items_) {
        const IslandBox& b = boxes[i];
        if (isBig_[i])
            continue;
        int lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = cellOf(b.lo[k], k);
            hi[k] = cellOf(b.hi[k], k);
        }
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int z = lo[2]; z <= hi[2]; ++z)
                    cells_.push_back(
                        {(std::uint64_t(x) << 40) | (std::uint64_t(y) << 20) | std::uint64_t(z),
                         i});
    }
    std::sort(cells_.begin(), cells_.end(), [](const CellItem& a, const CellItem& b) {
        return a.cell < b.cell || (a.cell == b.cell && a.item < b.item);
    });
    for (std::size_t from = 0; from < cells_.size();) {
        std::size_t to = from + 1;
        while (to < cells_.size() && cells_[to].cell == cells_[from].cell)
            ++to;
        const std::uint64_t cell = cells_[from].cell;
        for (std::size_t p = from; p < to; ++p) {
            const int i = cells_[p].item;
            const bool fixedI = entries[i].body->fixed();
            for (std::size_t q = p + 1; q < to; ++q) {
                const int j = cells_[q].item;
                if ((fixedI && entries[j].body->fixed()) || !boxes[i].overlaps(boxes[j]))
                    continue;
                // Two boxes share every cell their overlap covers; the pair is taken in the
                // one that holds the overlap's low corner.
                std::uint64_t owner = 0;
                for (int k = 0; k < 3; ++k)
                    owner = (owner << 20) |
                            std::uint64_t(cellOf(std::max(boxes[i].lo[k], boxes[j].lo[k]), k));
                if (owner == cell)
                    addPair(entries, i, j);
            }
        }
        from = to;
    }
    // The big boxes against every box, each pair of two big ones once.
    for (int i : big_) {
        const bool fixedI = entries[i].body->fixed();
        for (int j : items_) {
            if (j == i)
                continue;
            if (isBig_[j] && j < i)
                continue;
            if ((fixedI && entries[j].body->fixed()) || !boxes[i].overlaps(boxes[j]))
                continue;
            addPair(entries, i, j);
        }
    }
}

void IslandPlan::form(const std::vector<BodyEntry>& entries, std::span<const IslandBox> boxes,
                      std::span<const int> members) {
    const int n = static_cast<int>(entries.size());
    parent_.resize(n);
    islandOf_.assign(n, -1);
    items_.clear();
    for (int i : members) {
        parent_[i] = i;
        if (entries[i].body->contactId >= 0)
            items_.push_back(i);
    }
    for (int i = 0; i < n; ++i) {
        const RigidBody& b = *entries[i].body;
        if (b.fixed() && b.contactId >= 0)
            items_.push_back(i);
    }
    keys_.clear();
    findPairs(entries, boxes);

    // Members in ascending order make each island's bodies ascending and the islands ordered
    // by their first bodies.
    ordered_.assign(members.begin(), members.end());
    std::sort(ordered_.begin(), ordered_.end());
    std::fill(islandOf_.begin(), islandOf_.end(), -1);
    // Islands made before keep their lists' storage for the next ones: a big scene forms hundreds
    // of islands every sub-step.
    for (Island& island : islands)
        spare_.push_back(std::move(island));
    islands.clear();
    for (int i : ordered_) {
        const int root = find(i);
        if (islandOf_[root] < 0) {
            islandOf_[root] = static_cast<int>(islands.size());
            if (spare_.empty()) {
                islands.emplace_back();
            } else {
                islands.push_back(std::move(spare_.back()));
                spare_.pop_back();
                islands.back().bodies.clear();
                islands.back().pairs.clear();
                islands.back().awake = false;
            }
        }
        Island& island = islands[islandOf_[root]];
        island.bodies.push_back(i);
        island.awake = island.awake || !entries[i].body->asleep;
    }
    // The pair's island is that of its movable body (either one, when both move).
    std::sort(keys_.begin(), keys_.end(),
              [](const Pair& a, const Pair& b) { return a.key < b.key; });
    for (const Pair& p : keys_)
        islands[islandOf_[find(p.body)]].pairs.push_back(p.key);
}
