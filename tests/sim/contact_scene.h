#pragma once

// A simulation over the collision kit with the fixed floor (top at z = 0) as body 0, run frame
// by frame as the main window runs it, and the measures the contact scenes judge motion by.
#include <algorithm>
#include <cmath>
#include <memory>

#include "sim/simulation.h"
#include "sim/swift_contact_model.h"
#include "tests/sim/cube_bodies.h"

constexpr float kFrame = 1.0f / 30.0f; // s

struct ContactScene {
    // `scale`: the scene's length unit is 1/scale m (1000: millimetres). Gravity, the tolerance
    // and the floor scale with it, and the angular damping (N m per rad/s) with its square, so
    // that every scale moves alike.
    explicit ContactScene(float scale = 1.0f) : scale(scale) {
        auto m = std::make_unique<SwiftContactModel>();
        model = m.get();
        model->tolerance *= scale;
        sim = std::make_unique<Simulation>(std::move(m));
        vec3Scale(&sim->gravity, &sim->gravity, scale);
        sim->angularDamping *= scale * scale;
        addNumbered(sim.get(), floorBody(model, scale));
    }
    // A cube whose pairs take the model's defaults as they are when it is made.
    RigidBody* cube(Vec3 centre, float degrees = 0.0f, Vec3 axis = {0, 0, 1}, float mass = 1.0f,
                    float side = 1.0f) {
        return addNumbered(sim.get(), cubeBody(model, centre, mass, side, degrees, axis));
    }
    void run(float seconds) {
        for (float t = 0; t < seconds; t += frame)
            sim->advance(frame);
    }
    // How nearly one of the body's faces points straight down or up (1: exactly): the
    // largest |z| of its rotated face normals.
    static float flatness(const RigidBody* b) {
        float best = 0.0f;
        for (const auto& piece : *b->pieces) {
            for (const Triangle& t : piece->triangles) {
                Vec3 n;
                mat4TransformPoint(&n, &b->current->rotation, &t.normal);
                best = std::max(best, std::fabs(n.z));
            }
        }
        return best;
    }
    // The box the body's centre keeps to, and the path it covers frame by frame (m), while the
    // scene runs on for `seconds`. Positions, not velocities: the integrator's velocity always
    // carries one step of gravity.
    struct Range {
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        float path = 0.0f;
        float size() const { return std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}); }
        float height() const { return hi.z - lo.z; }
    };
    Range watch(const RigidBody* b, float seconds) {
        Range r;
        Vec3 last = b->current->position;
        for (float t = 0; t < seconds; t += frame) {
            sim->advance(frame);
            const Vec3& p = b->current->position;
            r.lo = Vec3{std::min(r.lo.x, p.x), std::min(r.lo.y, p.y), std::min(r.lo.z, p.z)};
            r.hi = Vec3{std::max(r.hi.x, p.x), std::max(r.hi.y, p.y), std::max(r.hi.z, p.z)};
            Vec3 step;
            vec3Sub(&step, &p, &last);
            r.path += std::sqrt(vec3Dot(&step, &step));
            last = p;
        }
        return r;
    }

    float scale;
    SwiftContactModel* model;
    std::unique_ptr<Simulation> sim;
    float frame = kFrame; // s advanced per frame
};

// Bodies at rest stay at rest: over a second, centre heights within a millimetre and a path of
// under a centimetre.
constexpr float kRestHeight = 0.001f; // m
constexpr float kRestPath = 0.01f;    // m per second
// The gap resting contacts keep stays well inside the default tolerance of 1 mm.
constexpr float kRestGap = 0.001f;               // m
constexpr float kFlatWithinOneDegree = 0.99985f; // cos 1 degree
