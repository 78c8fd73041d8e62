// A faceted body rolling on a floor tips over an edge at every step of its roll, and each tip
// is a plastic impact on the new edge: it keeps the angular momentum about that edge and loses
// a share of the spin, w' = w (1 - (1 - cos t) m d^2 / I_edge), t the turn between faces and d
// the edge's distance from the centre. So a rolling polygonal prism slows down and stops
// about where those losses say, neither rolling on as a cylinder would nor braked by more.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/sim/contact_scene.h"
#include "tests/sim/meshes.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kSides = 20;
constexpr float kRadius = 0.5f; // m, to the corners

struct Roll : ContactScene {
    Roll(float speed, float frameLength) {
        frame = frameLength;
        sim->linearDamping = 0.0f;
        sim->angularDamping = 0.0f;
        model->materials.defaultFriction = 0.5f;
        model->materials.defaultRestitution = 0.0f;
        // Long enough along its axis not to topple sideways; from near one end of the floor.
        auto g = prism(kSides, kRadius, 1.0f);
        const float lowest = kRadius * static_cast<float>(std::cos(kPi / kSides));
        for (Vec3& v : g->vertices) {
            v.x -= 9.0f;
            v.z += lowest;
        }
        body =
            addNumbered(sim.get(), std::make_unique<RigidBody>(model, listOf(std::move(g)), 1.0f));
        run(0.5f); // onto its face, then rolling along x
        start = body->current->position.x;
        setMotion(body, Vec3{speed, 0, 0}, Vec3{0, speed / lowest, 0});
    }
    RigidBody* body;
    float start = 0.0f; // m
};

// The rolling distance the plastic edge impacts allow from `speed` (m/s, the centre's, on a
// face): tips go on while the spin left after one still lifts the centre over the next edge.
double plasticDistance(double speed) {
    const double n = kSides, r = kRadius, g = 9.8;
    const double inertia = r * r * (1.0 + 2.0 * std::cos(kPi / n) * std::cos(kPi / n)) / 6.0;
    const double edge = inertia + r * r; // per unit mass, about a corner edge
    const double kept = 1.0 - (1.0 - std::cos(2.0 * kPi / n)) * r * r / edge;
    const double rise = r * (1.0 - std::cos(kPi / n));
    const double least = std::sqrt(2.0 * g * rise / edge) * r * std::cos(kPi / n);
    const double tips = std::log(speed / least) / -std::log(kept);
    return tips * 2.0 * r * std::sin(kPi / n);
}

TEST(Rolling, AFacetedPrismStopsWhereItsEdgeImpactsSay) {
    // Below the speed at which the centre's path over an edge leaves the floor (v^2 > g r).
    for (float speed : {1.0f, 2.0f}) {
        const double expected = plasticDistance(speed);
        for (float frame : {0.001f, 0.01f, 1.0f / 30.0f}) {
            Roll roll(speed, frame);
            // Stopped, it rocks on its face for seconds: every rock loses only the same share.
            roll.run(30.0f);
            const float distance = roll.body->current->position.x - roll.start;
            const auto where = testing::Message()
                               << "speed " << speed << " frame " << frame << ": rolled " << distance
                               << " m, plastic " << expected << " m";
            EXPECT_LT(roll.watch(roll.body, 1.0f).size(), kRestPath) << where;
            EXPECT_LT(distance, 1.1 * expected) << where;
            EXPECT_GT(distance, 0.4 * expected) << where;
            EXPECT_NEAR(roll.body->current->position.y, 0.0f, 0.02f) << where;
        }
    }
}

} // namespace
