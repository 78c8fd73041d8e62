// Scenes stepped with the kit on one thread and on several move exactly alike.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "collision/collision_scene.h"
#include "sim/simulation.h"
#include "sim/swift_contact_model.h"
#include "tests/sim/cube_bodies.h"
#include "tests/sim/meshes.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Places the cubes of a scene (world centres, m) on the fixed 20 x 20 floor.
using Layout = std::function<std::vector<Vec3>()>;
// Adds bodies other than cubes.
using Extra = std::function<void(Simulation*, ContactModel*)>;

// On more than one thread every query and every round of islands is shared however small, so
// that the sharing itself is what is compared with one thread (outside tests small ones stay on
// the calling thread).
std::unique_ptr<Simulation> build(const Layout& layout, const Extra& extra, int threads) {
    auto m = std::make_unique<SwiftContactModel>();
    m->setThreads(threads);
    if (threads > 1)
        m->kit().setShareFrom(0.0);
    SwiftContactModel* model = m.get();
    auto sim = std::make_unique<Simulation>(std::move(m));
    if (threads > 1)
        sim->islandStepper().shareFrom = 0;
    sim->islandStepper().islandsFrom = 0; // islands however few the bodies, on any threads
    addNumbered(sim.get(), floorBody(model));
    for (Vec3 centre : layout())
        addNumbered(sim.get(), cubeBody(model, centre, 1.0f));
    if (extra)
        extra(sim.get(), model);
    return sim;
}

struct Case {
    const char* name;
    Layout layout;
    int frames;
    Extra extra = nullptr;
};

// Ten cubes 0.5 apart falling from 1 m; five stacked with 0.0005 m gaps; three layers of nine
// dropped onto one another, so that passes overlap and halve; a row of cubes placed 0.1 m into
// each other and one sunk into the floor, whose overlaps the contacts part; a row placed at
// rest, asleep by the time a cube dropped from 5 m lands on it and wakes it; two spheres of
// 20,480 triangles, one on the floor and one a little above it, off its top: one island, whose
// placements the threads share.
const Case kCases[] = {
    {"pile10",
     [] {
         std::vector<Vec3> c;
         for (int i = 0; i < 10; ++i)
             c.push_back({(i % 5 - 2.0f) * 1.5f, (i / 5 - 0.5f) * 1.5f, 1.5f});
         return c;
     },
     150},
    {"stack5",
     [] {
         std::vector<Vec3> c;
         for (int i = 0; i < 5; ++i)
             c.push_back({0.0f, 0.0f, 0.5005f + i * 1.0005f});
         return c;
     },
     30},
    {"layers27",
     [] {
         std::vector<Vec3> c;
         for (int i = 0; i < 27; ++i)
             c.push_back({(i % 3 - 1.0f) * 1.1f, (i / 3 % 3 - 1.0f) * 1.1f, 1.0f + (i / 9) * 1.3f});
         return c;
     },
     40},
    {"placedIntoEachOther",
     [] {
         std::vector<Vec3> c;
         for (int i = 0; i < 12; ++i)
             c.push_back({(i - 6.0f) * 0.9f, 0.0f, 0.5005f});
         c.push_back({0.0f, 3.0f, 0.3f});
         return c;
     },
     30},
    {"sleepersStruck",
     [] {
         std::vector<Vec3> c;
         for (int i = 0; i < 4; ++i)
             c.push_back({i * 1.0005f, 0.0f, 0.5005f});
         c.push_back({1.2f, 0.1f, 5.0f});
         return c;
     },
     50},
    {"bigMeshes", [] { return std::vector<Vec3>{}; }, 30,
     [](Simulation* sim, ContactModel* model) {
         for (Vec3 centre : {Vec3{0.0f, 0.0f, 0.5005f}, Vec3{0.3f, 0.2f, 1.45f}}) {
             auto g = icosphere(0.5f, 5);
             for (Vec3& v : g->vertices)
                 vec3AddTo(&v, &centre);
             addNumbered(sim, std::make_unique<RigidBody>(model, listOf(std::move(g)), 1.0f));
         }
     }},
};

class ThreadCount : public testing::TestWithParam<Case> {};

TEST_P(ThreadCount, EveryStateBitForBitAsOnOneThread) {
    const Case& c = GetParam();
    std::unique_ptr<Simulation> one = build(c.layout, c.extra, 1);
    std::vector<std::unique_ptr<Simulation>> many;
    for (int threads : {2, 8})
        many.push_back(build(c.layout, c.extra, threads));
    for (int frame = 0; frame < c.frames; ++frame) {
        one->advance(kFrame);
        for (auto& sim : many) {
            sim->advance(kFrame);
            for (int b = 0; b < one->bodyCount(); ++b) {
                const BodyState& expected = *one->entries[b].body->current;
                const BodyState& got = *sim->entries[b].body->current;
                ASSERT_EQ(std::memcmp(&expected, &got, sizeof expected), 0)
                    << "frame " << frame << ", body " << b;
            }
        }
    }
    const auto& kit = static_cast<SwiftContactModel&>(*one->contactModel).kit().stats();
    long long shared = 0; // kit queries or rounds of islands that several threads took part in
    for (auto& sim : many) {
        EXPECT_EQ(sim->stats.passes, one->stats.passes);
        EXPECT_EQ(sim->stats.halvings, one->stats.halvings);
        const auto& other = static_cast<SwiftContactModel&>(*sim->contactModel).kit().stats();
        EXPECT_EQ(other.narrowPhaseRuns, kit.narrowPhaseRuns);
        EXPECT_EQ(other.reusedResults, kit.reusedResults);
        shared += other.sharedQueries + sim->stats.sharedIslandRounds;
    }
    EXPECT_GT(shared, 0) << "the threads were never used";
    EXPECT_EQ(kit.sharedQueries + one->stats.sharedIslandRounds, 0);
    if (std::string(c.name) == "layers27") {
        EXPECT_GT(one->stats.halvings, 0); // the overlaps that stop a query early were met
    }
    if (std::string(c.name) == "sleepersStruck") {
        EXPECT_GT(one->stats.asleepBodySubSteps, 0); // the row slept before it was struck
        EXPECT_LT(one->sleep.asleepCount(), 5);      // and the strike woke it: struck at frame 25
    }
    if (std::string(c.name) == "placedIntoEachOther") {
        EXPECT_GT(one->contactModel->stats.contactsResolved, 0); // the overlaps were parted
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ThreadCount, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
