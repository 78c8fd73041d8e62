#include "sim/island_plan.h"

#include <algorithm>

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

    // Sweep along the axis the members' boxes spread farthest on: fewest boxes overlap there.
    int axis = 0;
    double spread[3] = {0, 0, 0};
    if (!members.empty()) {
        double lo[3], hi[3];
        for (int k = 0; k < 3; ++k)
            lo[k] = hi[k] = boxes[members[0]].lo[k];
        for (int i : members) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], boxes[i].lo[k]);
                hi[k] = std::max(hi[k], boxes[i].lo[k]);
            }
        }
        for (int k = 0; k < 3; ++k)
            spread[k] = hi[k] - lo[k];
        axis = static_cast<int>(std::max_element(spread, spread + 3) - spread);
    }
    std::sort(items_.begin(), items_.end(), [&](int a, int b) {
        return boxes[a].lo[axis] < boxes[b].lo[axis] ||
               (boxes[a].lo[axis] == boxes[b].lo[axis] && a < b);
    });
    auto join = [this](int a, int b) {
        a = find(a);
        b = find(b);
        if (a != b)
            parent_[std::max(a, b)] = std::min(a, b);
    };
    keys_.clear();
    active_.clear();
    for (int i : items_) {
        const IslandBox& box = boxes[i];
        const RigidBody& bi = *entries[i].body;
        std::size_t kept = 0;
        for (int j : active_) {
            if (boxes[j].hi[axis] < box.lo[axis])
                continue; // behind the sweep for good
            active_[kept++] = j;
            const RigidBody& bj = *entries[j].body;
            if ((bi.fixed() && bj.fixed()) || !box.overlaps(boxes[j]))
                continue;
            const int a = std::min(bi.contactId, bj.contactId);
            const int b = std::max(bi.contactId, bj.contactId);
            keys_.push_back({(static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b),
                             bi.fixed() ? j : i});
            if (!bi.fixed() && !bj.fixed())
                join(i, j);
        }
        active_.resize(kept);
        active_.push_back(i);
    }

    // Members in ascending order make each island's bodies ascending and the islands ordered
    // by their first bodies.
    std::vector<int> ordered(members.begin(), members.end());
    std::sort(ordered.begin(), ordered.end());
    std::fill(islandOf_.begin(), islandOf_.end(), -1);
    // Islands made before keep their lists' storage for the next ones: a big scene forms hundreds
    // of islands every sub-step.
    for (Island& island : islands)
        spare_.push_back(std::move(island));
    islands.clear();
    for (int i : ordered) {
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
