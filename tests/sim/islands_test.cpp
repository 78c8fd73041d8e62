// Stepping by islands: a world of one island moves as the world stepped whole does, an island
// moves as if the others were not there, and nothing meets across an island's edge unseen.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "collision/collision_scene.h"
#include "tests/sim/contact_scene.h"

namespace {

bool sameState(const BodyState& a, const BodyState& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

using Layout = std::function<void(ContactScene&)>;

struct OneIsland {
    const char* name;
    Layout layout;
    int frames;
};

// Every body within the contact reach of another from the start, so that the world is one
// island throughout: a column with 0.5 mm gaps, a 3 x 2 x 2 block dropped from 2 cm, a row of
// cubes placed 0.1 m into each other, a tilted cube landing on a column.
const OneIsland kOneIsland[] = {
    {"stack5",
     [](ContactScene& s) {
         for (int i = 0; i < 5; ++i)
             s.cube({0.0f, 0.0f, 0.5005f + i * 1.0005f});
     },
     60},
    {"block12",
     [](ContactScene& s) {
         for (int i = 0; i < 12; ++i)
             s.cube({(i % 3) * 1.0005f, (i / 3 % 2) * 1.0005f, 0.52f + (i / 6) * 1.0005f});
     },
     30},
    {"placedIntoEachOther",
     [](ContactScene& s) {
         for (int i = 0; i < 6; ++i)
             s.cube({i * 0.9f, 0.0f, 0.5005f});
     },
     30},
    {"tiltedOnAColumn",
     [](ContactScene& s) {
         s.cube({0, 0, 0.5005f});
         s.cube({0, 0, 1.501f});
         s.cube({0.2f, 0.0f, 2.3f}, 30.0f, {1, 1, 0});
     },
     60},
};

class OneIslandWorld : public testing::TestWithParam<OneIsland> {};

TEST_P(OneIslandWorld, MovesBitForBitAsTheWorldSteppedWhole) {
    ContactScene islands, whole;
    islands.sim->islandStepper().wholeWhenOne = false;
    islands.sim->islandStepper().islandsFrom = 0;
    whole.sim->islands = false;
    GetParam().layout(islands);
    GetParam().layout(whole);
    const int bodies = islands.sim->bodyCount() - 1; // the floor joins none
    for (int frame = 0; frame < GetParam().frames; ++frame) {
        islands.sim->advance(kFrame);
        whole.sim->advance(kFrame);
        ASSERT_EQ(islands.sim->stats.latestIslands <= 1, true) << "frame " << frame;
        for (int b = 0; b < islands.sim->bodyCount(); ++b) {
            ASSERT_TRUE(sameState(*islands.sim->entries[b].body->current,
                                  *whole.sim->entries[b].body->current))
                << "frame " << frame << ", body " << b;
        }
    }
    EXPECT_EQ(islands.sim->stats.largestIsland, bodies);
    // An island asleep throughout is not stepped, where the whole world takes its passes.
    EXPECT_LE(islands.sim->stats.passes, whole.sim->stats.passes);
    EXPECT_EQ(islands.sim->stats.halvings, whole.sim->stats.halvings);
    EXPECT_EQ(islands.model->stats.contactsResolved, whole.model->stats.contactsResolved);
}

INSTANTIATE_TEST_SUITE_P(Scenes, OneIslandWorld, testing::ValuesIn(kOneIsland),
                         [](const testing::TestParamInfo<OneIsland>& info) {
                             return info.param.name;
                         });

// Three cubes dropped onto one another, alone and beside a busy pile 8 m off whose cubes land
// on each other and halve their steps again and again: the three move bit for bit alike.
TEST(Islands, AnIslandMovesAsIfTheOthersWereNotThere) {
    ContactScene alone, beside;
    std::vector<RigidBody*> mine[2];
    ContactScene* scenes[2] = {&alone, &beside};
    alone.sim->islandStepper().islandsFrom = 0;
    beside.sim->islandStepper().islandsFrom = 0;
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 3; ++i)
            mine[k].push_back(scenes[k]->cube({-5.0f, 0.0f, 0.8f + i * 1.4f}, 10.0f * i));
    }
    for (int i = 0; i < 27; ++i)
        beside.cube({4.0f + (i % 3) * 1.1f, (i / 3 % 3) * 1.1f, 1.0f + (i / 9) * 1.3f});
    for (int frame = 0; frame < 60; ++frame) {
        alone.sim->advance(kFrame);
        beside.sim->advance(kFrame);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(sameState(*mine[0][i]->current, *mine[1][i]->current))
                << "frame " << frame << ", cube " << i;
        }
    }
    EXPECT_GT(beside.sim->stats.halvings, alone.sim->stats.halvings);
}

// Cubes dropped from heights 14 cm apart, each alone in its world and all in one
// world, 3 m from each other: they land at every phase of a sub-step, some slowed by the gap
// keeping in a sub-step's last pass and meeting in the next one's first, and rebound and come to
// rest. Side by side each is an island whose passes are its own, with the integrator's lag and
// the approaches remembered across its sub-steps; the last one awake is stepped as the world
// again, with its own lag. Each moves bit for bit as it does alone.
TEST(Islands, EachIslandCarriesItsOwnPassHistory) {
    constexpr int kCubes = 8;
    ContactScene together;
    together.sim->islandStepper().islandsFrom = 0;
    std::vector<std::unique_ptr<ContactScene>> alone;
    std::vector<RigidBody*> mine, theirs;
    for (int i = 0; i < kCubes; ++i) {
        const Vec3 at{3.0f * i, 0.0f, 1.5f + 0.137f * i};
        alone.push_back(std::make_unique<ContactScene>());
        mine.push_back(alone.back()->cube(at));
        theirs.push_back(together.cube(at));
    }
    for (int frame = 0; frame < 240; ++frame) {
        together.sim->advance(kFrame);
        for (int i = 0; i < kCubes; ++i) {
            alone[i]->sim->advance(kFrame);
            ASSERT_TRUE(sameState(*mine[i]->current, *theirs[i]->current))
                << "frame " << frame << ", cube " << i;
        }
    }
    EXPECT_GT(together.sim->stats.islandSubSteps, together.sim->stats.subSteps);
}

// A heavy cube at 20 m/s strikes a light one at rest, which flies off at nearly twice that
// speed within the sub-step, towards a third cube 0.15 m off, beyond what the motion at the
// sub-step's start could reach: the light cube leaves its box, and its island and the third
// cube's are stepped again together. Grouped only as the sub-step began, the light cube went
// 7 cm into the third; no cubes may pass into each other, and the third is struck.
TEST(Islands, BodiesThatMeetAcrossAnIslandsEdgeAreSteppedTogether) {
    ContactScene s;
    s.sim->islandStepper().islandsFrom = 0;
    s.sim->gravity = Vec3{};
    s.sim->sleep.enabled = false;
    s.frame = 0.01f;
    RigidBody* heavy = s.cube({0.0f, 0.0f, 3.0f}, 0.0f, {0, 0, 1}, 100.0f);
    RigidBody* light = s.cube({1.05f, 0.0f, 3.0f});
    RigidBody* far = s.cube({2.2f, 0.0f, 3.0f});
    setMotion(heavy, {20.0f, 0.0f, 0.0f});
    const RigidBody* row[3] = {heavy, light, far};
    for (int frame = 0; frame < 10; ++frame) {
        s.sim->advance(s.frame);
        for (int i = 0; i + 1 < 3; ++i) {
            const float gap = row[i + 1]->current->position.x - row[i]->current->position.x - 1.0f;
            ASSERT_GT(gap, -s.model->tolerance) << "frame " << frame << ", cubes " << i;
        }
    }
    EXPECT_GT(s.sim->stats.islandRedos, 0) << "the light cube never left its box";
    EXPECT_GT(far->current->velocity.x, 1.0f) << "the third cube was never struck";
}

// Scenes whose islands merge and split as bodies meet and part, stepped on 1, 2, 4 and 8
// threads, twice on 8: every state bit for bit the same.
struct Threaded {
    const char* name;
    Layout layout;
    int frames;
    // Many sub-steps with several islands: a helper thread surely takes part in some. Where
    // islands are few and short-lived, a busy machine may leave every one to the calling thread.
    bool surelyShared;
};

const Threaded kThreaded[] = {
    {"struckAcrossAnEdge",
     [](ContactScene& s) {
         s.sim->gravity = Vec3{};
         setMotion(s.cube({0.0f, 0.0f, 3.0f}, 0.0f, {0, 0, 1}, 100.0f), {20.0f, 0.0f, 0.0f});
         s.cube({1.05f, 0.0f, 3.0f});
         s.cube({2.2f, 0.0f, 3.0f});
     },
     20, false},
    {"slidersMeetAndPart",
     [](ContactScene& s) {
         for (int i = 0; i < 4; ++i) {
             const float y = i * 2.0f - 3.0f;
             setMotion(s.cube({-1.5f, y, 0.5005f}), {3.0f + i, 0.0f, 0.0f});
             setMotion(s.cube({1.5f, y, 0.5005f}, 20.0f * i), {-3.0f, 0.5f * i, 0.0f});
         }
     },
     45, true},
    {"pile100",
     [](ContactScene& s) {
         for (int i = 0; i < 100; ++i)
             s.cube({(i % 10 - 4.5f) * 1.5f, (i / 10 - 4.5f) * 1.5f, 1.5f}, 3.0f * (i % 7));
     },
     30, true},
};

class ThreadedIslands : public testing::TestWithParam<Threaded> {};

TEST_P(ThreadedIslands, EveryStateBitForBitOnAnyNumberOfThreads) {
    const int counts[] = {1, 2, 4, 8, 8};
    std::vector<std::unique_ptr<ContactScene>> scenes;
    for (int threads : counts) {
        scenes.push_back(std::make_unique<ContactScene>());
        scenes.back()->model->setThreads(threads);
        scenes.back()->sim->islandStepper().shareFrom = 0; // however small the islands
        scenes.back()->sim->islandStepper().islandsFrom = 0;
        GetParam().layout(*scenes.back());
    }
    const Simulation& one = *scenes[0]->sim;
    for (int frame = 0; frame < GetParam().frames; ++frame) {
        for (auto& s : scenes)
            s->sim->advance(kFrame);
        for (std::size_t k = 1; k < scenes.size(); ++k) {
            for (int b = 0; b < one.bodyCount(); ++b) {
                ASSERT_TRUE(sameState(*one.entries[b].body->current,
                                      *scenes[k]->sim->entries[b].body->current))
                    << counts[k] << " threads, frame " << frame << ", body " << b;
            }
        }
    }
    long long shared = 0;
    for (std::size_t k = 1; k < scenes.size(); ++k) {
        EXPECT_EQ(scenes[k]->sim->stats.passes, one.stats.passes);
        EXPECT_EQ(scenes[k]->sim->stats.islandRedos, one.stats.islandRedos);
        shared += scenes[k]->sim->stats.sharedIslandRounds;
    }
    EXPECT_EQ(one.stats.sharedIslandRounds, 0);
    if (GetParam().surelyShared) {
        EXPECT_GT(shared, 0) << "the islands never ran on several threads";
    }
    EXPECT_GT(one.stats.islandSubSteps, one.stats.subSteps) << "never more than one island";
}

INSTANTIATE_TEST_SUITE_P(Scenes, ThreadedIslands, testing::ValuesIn(kThreaded),
                         [](const testing::TestParamInfo<Threaded>& info) {
                             return info.param.name;
                         });

} // namespace

namespace {

// A run after reset moves bit for bit as the first one did: reset leaves no sleep, no contact
// overlaps and no kept kit answers behind that the second run would start from.
TEST(Islands, ARunAfterResetMovesAsTheFirstDid) {
    ContactScene s;
    s.sim->islandStepper().islandsFrom = 0;
    for (int i = 0; i < 8; ++i)
        s.cube({(i % 4) * 1.2f, (i / 4) * 1.0005f, 0.6f + (i % 3) * 1.3f}, 11.0f * i);
    s.cube({0.3f, 0.0f, 0.3f}); // sunk into the floor: an overlap the accepted states have
    std::vector<std::vector<BodyState>> first;
    const long long passesBefore = s.sim->stats.passes;
    for (int frame = 0; frame < 75; ++frame) {
        s.sim->advance(kFrame);
        first.emplace_back();
        for (const BodyEntry& e : s.sim->entries)
            first.back().push_back(*e.body->current);
    }
    const long long firstPasses = s.sim->stats.passes - passesBefore;
    ASSERT_GT(s.sim->sleep.asleepCount(), 0) << "nothing fell asleep to be left behind";
    s.sim->reset();
    for (int frame = 0; frame < 75; ++frame) {
        s.sim->advance(kFrame);
        for (int b = 0; b < s.sim->bodyCount(); ++b) {
            ASSERT_TRUE(sameState(first[frame][b], *s.sim->entries[b].body->current))
                << "frame " << frame << ", body " << b;
        }
    }
    EXPECT_EQ(s.sim->stats.passes - passesBefore, 2 * firstPasses);
}

} // namespace
