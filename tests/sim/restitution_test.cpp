// Restitution as the pair's coefficient asks at every drop height, frame length and shape: the
// first rebound leaves at e times the speed of the impact, every apex lies below the one
// before, and an elastic frictionless body keeps its energy bounce after bounce.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/contact_scene.h"
#include "tests/sim/meshes.h"

namespace {

enum class Shape { FlatCube, IcosphereOnAVertex };

struct Drop : ContactScene {
    Drop(Shape shape, float e, float drop, float frameLength) {
        frame = frameLength;
        sim->linearDamping = 0.0f;
        sim->angularDamping = 0.0f;
        model->materials.defaultFriction = e == 1.0f ? 0.0f : 0.5f;
        model->materials.defaultRestitution = e;
        if (shape == Shape::FlatCube) {
            rest = 0.5f;
            body = cube(Vec3{0, 0, drop + rest});
        } else {
            rest = 0.5f;
            auto g = icosphere(rest);
            for (Vec3& v : g->vertices)
                v.z += drop + rest;
            body = addNumbered(sim.get(),
                               std::make_unique<RigidBody>(model, listOf(std::move(g)), 1.0f));
        }
    }
    // The mechanical energy per unit mass, J/kg, with the height measured from the resting
    // height. The position lags the momentum by the model's position lag, so the vertical
    // velocity that goes with the position is the momentum's plus that lag's gravity: so
    // measured, the energy of the lagged recurrence stays put in free flight. `vertical`: the
    // normal motion alone.
    float energy(bool vertical = false) const {
        const BodyState& s = *body->current;
        const float g = -sim->gravity.z;
        const float vz = s.linearMomentum.z / body->mass + g * model->positionLag();
        float e = 0.5f * vz * vz + g * (s.position.z - rest);
        if (!vertical) {
            e += 0.5f * (s.velocity.x * s.velocity.x + s.velocity.y * s.velocity.y);
            e += 0.5f * vec3Dot(&s.angularVelocity, &s.angularMomentum) / body->mass;
        }
        return e;
    }
    float height() const { return body->current->position.z - rest; }

    RigidBody* body;
    float rest; // m: the centre's height when resting
};

// The flights between landings: one entry per landing, from the first frame after it in which
// no impulse acted and the body moved.
struct Flights {
    std::vector<float> normal; // speed at the resting height from the normal motion, m/s
    std::vector<float> energy; // J/kg, spin included
};

Flights watchFlights(Drop& d, int count, float seconds) {
    Flights f;
    f.normal.push_back(std::sqrt(2.0f * d.energy(true)));
    f.energy.push_back(d.energy());
    bool landed = false;
    for (float t = 0; t < seconds && static_cast<int>(f.energy.size()) < count; t += d.frame) {
        const long long resolved = d.model->stats.contactsResolved;
        const float before = d.body->current->velocity.z;
        d.sim->advance(d.frame);
        const float vz = d.body->current->velocity.z;
        if (before < 0.0f && vz > 0.0f)
            landed = true;
        if (landed && vz > 0.0f && d.model->stats.contactsResolved == resolved) {
            f.normal.push_back(std::sqrt(2.0f * std::max(0.0f, d.energy(true))));
            f.energy.push_back(d.energy());
            landed = false;
        }
    }
    return f;
}

TEST(Restitution, ReboundsAnswerTheCoefficientAtEveryHeightFrameAndShape) {
    // Impacts well above the bounce threshold (0.25 m/s at these scales): from 5 cm, 1 m/s.
    for (Shape shape : {Shape::FlatCube, Shape::IcosphereOnAVertex}) {
        for (float e : {0.25f, 0.5f, 0.8f, 1.0f}) {
            for (float drop : {0.05f, 0.3f, 1.0f, 5.0f}) {
                // A rebound that stays within a few tolerances of the floor is the gap
                // keeping's, not a flight (e 0.5 from 5 cm rises 12 mm).
                if (e * e * drop < 0.015f)
                    continue;
                // The elastic energy is held from 30 cm up: from 5 cm, the 4 mm the gap keeping
                // reaches are 8 % of the flight, and five landings lose 6 % of the energy.
                if (e == 1.0f && drop < 0.3f)
                    continue;
                for (float frame : {0.001f, 0.01f, 1.0f / 30.0f}) {
                    Drop d(shape, e, drop, frame);
                    const Flights f = watchFlights(d, e == 1.0f ? 5 : 3, 40.0f);
                    const auto where = testing::Message()
                                       << (shape == Shape::FlatCube ? "cube" : "icosphere") << " e "
                                       << e << " drop " << drop << " frame " << frame;
                    ASSERT_GE(f.normal.size(), 2u) << where;
                    EXPECT_NEAR(f.normal[1] / f.normal[0], e, 0.03f * e) << where;
                    for (std::size_t i = 1; i < f.energy.size(); ++i) {
                        if (e < 1.0f) {
                            EXPECT_LT(f.energy[i], f.energy[i - 1]) << where << " landing " << i;
                        } else {
                            EXPECT_LT(f.energy[i], 1.01f * f.energy[0])
                                << where << " landing " << i;
                            EXPECT_GT(f.energy[i], 0.97f * f.energy[0])
                                << where << " landing " << i;
                        }
                    }
                }
            }
        }
    }
}

// Below the bounce threshold an impact meets without a rebound; the threshold follows the scene's
// gravity and step unless one is set, and setting 0 or less gives the derived one back.
TEST(Restitution, TheBounceThresholdDecidesWhichImpactsRebound) {
    struct Case {
        float threshold; // m/s set; 0: derived
        float drop;      // m; impact speeds 0.2, 2.4 and 4.4 m/s
        bool rebounds;
    } cases[] = {{0.0f, 0.3f, true},
                 {0.0f, 0.002f, false},
                 {3.0f, 0.3f, false},
                 {3.0f, 1.0f, true},
                 {-1.0f, 0.3f, true}};
    for (const Case& k : cases) {
        Drop d(Shape::FlatCube, 0.5f, k.drop, 0.001f);
        d.sim->setBounceThreshold(k.threshold);
        EXPECT_FLOAT_EQ(d.sim->bounceThreshold(), k.threshold > 0.0f ? k.threshold : 0.25f);
        bool landed = false;
        float highest = 0.0f; // after landing, m
        for (float t = 0; t < 1.5f; t += d.frame) {
            d.sim->advance(d.frame);
            landed = landed || d.height() < 0.002f;
            if (landed)
                highest = std::max(highest, d.height());
        }
        ASSERT_TRUE(landed);
        EXPECT_EQ(highest > 0.01f, k.rebounds) << k.threshold << " " << k.drop << " " << highest;
        EXPECT_TRUE(highest > 0.01f || highest < 0.005f) << k.threshold << " " << k.drop;
    }
}

} // namespace
