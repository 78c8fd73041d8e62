/*
 * Checks how the list of geometries grows and keeps its order, and how display lists are released
 * when their owners are destroyed. The release goes through a static hook on Geometry, which the
 * fixture points at a recording lambda and clears again after each test.
 */
#include "geometry/geometry_list.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(GeometryList, GrowsInStepsOfGrowBy) {
    GeometryList list(100);
    // Plain pointers, noted before ownership moves into the list, to compare the order later.
    std::vector<Geometry*> added;
    for (int i = 0; i < 100; ++i) {
        auto g = std::make_unique<Geometry>();
        added.push_back(g.get());
        list.append(std::move(g));
    }
    // The hundredth piece just fills the first step; the next one takes the capacity to 200.
    EXPECT_EQ(list.capacity(), 100);
    auto last = std::make_unique<Geometry>();
    added.push_back(last.get());
    list.append(std::move(last));
    EXPECT_EQ(list.capacity(), 200);
    ASSERT_EQ(list.count(), 101);
    for (int i = 0; i < list.count(); ++i) {
        EXPECT_EQ(list[i], added[i]) << "order kept at " << i;
    }
}

TEST(GeometryList, IgnoresNullPieces) {
    GeometryList list;
    list.append(nullptr);
    EXPECT_EQ(list.count(), 0);
}

class DisplayListRelease : public ::testing::Test {
  protected:
    void SetUp() override {
        released.clear();
        Geometry::releaseDisplayList = [](unsigned list) { released.push_back(list); };
    }
    // The hook is static and would otherwise outlive the test.
    void TearDown() override { Geometry::releaseDisplayList = nullptr; }
    static inline std::vector<unsigned> released;
};

TEST_F(DisplayListRelease, ListsGoWithTheirOwnersOnly) {
    {
        GeometryList list;
        // 0 stands for having no list, so the middle piece must not reach the hook.
        for (unsigned name : {7u, 0u, 9u}) {
            auto g = std::make_unique<Geometry>();
            g->displayList = name;
            list.append(std::move(g));
        }
    }
    EXPECT_EQ(released, (std::vector<unsigned>{7, 9}));
}

TEST_F(DisplayListRelease, NoHookNoCall) {
    Geometry::releaseDisplayList = nullptr;
    auto g = std::make_unique<Geometry>();
    g->displayList = 3;
    g.reset();
    EXPECT_TRUE(released.empty());
}

} // namespace
