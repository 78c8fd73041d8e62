// Grouping into islands: the islands and pairs a plan forms are those of trying every pair of
// boxes, whatever the boxes' sizes, spacing and values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "sim/island_plan.h"
#include "tests/sim/cube_bodies.h"

namespace {

struct World {
    ContactModel model;
    std::vector<BodyEntry> entries;
    std::vector<IslandBox> boxes;

    void add(bool fixed, const IslandBox& box, bool registered = true) {
        BodyEntry e;
        e.body = cubeBody(&model, {0, 0, 0}, fixed ? 0.0f : 1.0f);
        e.body->contactId = registered ? static_cast<int>(entries.size()) : -1;
        e.body->entryIndex = static_cast<int>(entries.size());
        entries.push_back(std::move(e));
        boxes.push_back(box);
    }
    void add(bool fixed, double x, double y, double z, double size) {
        IslandBox b;
        const double c[3] = {x, y, z};
        for (int k = 0; k < 3; ++k) {
            b.lo[k] = c[k] - 0.5 * size;
            b.hi[k] = c[k] + 0.5 * size;
        }
        add(fixed, b);
    }
    std::vector<int> movable() const {
        std::vector<int> out;
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            if (!entries[i].body->fixed())
                out.push_back(i);
        }
        return out;
    }
};

// Every pair tried: the islands in the order of their first bodies, each with its pairs.
std::vector<Island> everyPair(const World& w, const std::vector<int>& members) {
    const int n = static_cast<int>(w.entries.size());
    std::vector<int> parent(n);
    for (int i = 0; i < n; ++i)
        parent[i] = i;
    auto find = [&](int i) {
        while (parent[i] != i)
            i = parent[i];
        return i;
    };
    std::vector<char> member(n, 0);
    for (int i : members)
        member[i] = 1;
    auto takesPart = [&](int i) {
        const RigidBody& b = *w.entries[i].body;
        return b.contactId >= 0 && (member[i] || b.fixed());
    };
    struct Found {
        std::uint64_t key;
        int body;
    };
    std::vector<Found> found;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const RigidBody &a = *w.entries[i].body, &b = *w.entries[j].body;
            if (!takesPart(i) || !takesPart(j) || (a.fixed() && b.fixed()) ||
                !w.boxes[i].overlaps(w.boxes[j]))
                continue;
            found.push_back({(std::uint64_t(a.contactId) << 32) | std::uint32_t(b.contactId),
                             a.fixed() ? j : i});
            if (!a.fixed() && !b.fixed()) {
                const int ri = find(i), rj = find(j);
                parent[std::max(ri, rj)] = std::min(ri, rj);
            }
        }
    }
    std::vector<Island> islands;
    std::vector<int> islandOf(n, -1);
    std::vector<int> sorted = members;
    std::sort(sorted.begin(), sorted.end());
    for (int i : sorted) {
        const int r = find(i);
        if (islandOf[r] < 0) {
            islandOf[r] = static_cast<int>(islands.size());
            islands.emplace_back();
        }
        islands[islandOf[r]].bodies.push_back(i);
        islands[islandOf[r]].awake = true;
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.key < b.key; });
    for (const Found& f : found)
        islands[islandOf[find(f.body)]].pairs.push_back(f.key);
    return islands;
}

void expectAsEveryPair(const World& w, const std::vector<int>& members) {
    IslandPlan plan;
    // Twice: the second form reuses the first one's storage.
    for (int round = 0; round < 2; ++round) {
        plan.form(w.entries, w.boxes, members);
        const std::vector<Island> want = everyPair(w, members);
        ASSERT_EQ(plan.islands.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(plan.islands[k].bodies, want[k].bodies) << "island " << k;
            EXPECT_EQ(plan.islands[k].pairs, want[k].pairs) << "island " << k;
        }
    }
}

struct Layout {
    const char* name;
    void (*build)(World&);
};

const Layout kLayouts[] = {
    // A 10 x 10 x 10 block of unit boxes whose faces just touch, on a floor.
    {"touchingBlock",
     [](World& w) {
         w.add(true, 0, 0, -0.5, 40);
         for (int i = 0; i < 1000; ++i)
             w.add(false, i % 10, i / 10 % 10, 0.5 + i / 100, 1.0);
     }},
    // Boxes of mixed sizes scattered at random, some fixed, some overlapping.
    {"scattered",
     [](World& w) {
         std::mt19937 random(7);
         std::uniform_real_distribution<double> at(-10.0, 10.0), size(0.2, 2.5);
         for (int i = 0; i < 400; ++i)
             w.add(i % 37 == 0, at(random), at(random), at(random), size(random));
     }},
    // Many boxes in one place, and one that reaches them all from far off.
    {"crowdAndLongReach",
     [](World& w) {
         for (int i = 0; i < 40; ++i)
             w.add(false, 1e-9 * i, 0, 0, 1.0);
         w.add(false, 500, 0, 0, 1000.5);
         w.add(false, 1000, 1000, 1000, 1.0);
     }},
    // Boxes far from the others, huge and not finite: every pair still tried as it is.
    {"farHugeAndNotFinite",
     [](World& w) {
         w.add(false, 0, 0, 0, 1.0);
         w.add(false, 0.9, 0, 0, 1.0);
         w.add(false, 1e12, 0, 0, 1.0);
         w.add(false, 1e12 + 0.5, 0, 0, 1.0);
         w.add(false, -1e15, 3, 3, 1e16);
         w.add(false, std::numeric_limits<double>::quiet_NaN(), 0, 0, 1.0);
         IslandBox endless;
         for (int k = 0; k < 3; ++k) {
             endless.lo[k] = -std::numeric_limits<double>::infinity();
             endless.hi[k] = k == 2 ? -1e9 : std::numeric_limits<double>::infinity();
         }
         w.add(false, endless);
         w.add(false, 0, 0, -2e9, 1.0);
         w.add(true, 0, 0, 0, 1e30);
     }},
    // A body the kit does not know joins no pair, and fixed bodies never pair with each other.
    {"unregisteredAndFixedPairs",
     [](World& w) {
         w.add(true, 0, 0, 0, 2.0);
         w.add(true, 0.5, 0, 0, 2.0);
         IslandBox b;
         b.hi[0] = b.hi[1] = b.hi[2] = 1.0;
         w.add(false, b, false);
         w.add(false, 0.2, 0, 0, 1.0);
     }},
};

void PrintTo(const Layout& layout, std::ostream* os) {
    *os << layout.name;
}

class IslandPlanLayouts : public testing::TestWithParam<Layout> {};

TEST_P(IslandPlanLayouts, FormsTheIslandsOfEveryPairTried) {
    World w;
    GetParam().build(w);
    const std::vector<int> all = w.movable();
    expectAsEveryPair(w, all);
    // Some bodies grouped already: only the others take part, with the fixed bodies.
    std::vector<int> some;
    for (std::size_t k = 0; k < all.size(); k += 3)
        some.push_back(all[k]);
    expectAsEveryPair(w, some);
}

INSTANTIATE_TEST_SUITE_P(Layouts, IslandPlanLayouts, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
