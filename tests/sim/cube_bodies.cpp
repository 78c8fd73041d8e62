/*
 * Builds box bodies with their vertices already in world coordinates, hands them to a simulation,
 * and sets velocities together with the momenta that match them.
 */
#include "tests/sim/cube_bodies.h"

#include <utility>

#include "math/mat4.h"
#include "tests/sim/meshes.h"

std::unique_ptr<RigidBody> cubeBody(ContactModel* model, Vec3 centre, float mass, float side,
                                    float degrees, Vec3 axis) {
    const float h = 0.5f * side;
    auto g = box(Vec3{-h, -h, -h}, Vec3{h, h, h});
    Mat4 turn;
    mat4Rotation(&turn, axis.x, axis.y, axis.z, degrees);
    // Turned while still centred on the origin, then moved: the other order would swing the cube
    // around the origin.
    for (Vec3& v : g->vertices) {
        mat4TransformPoint(&v, &turn, &v);
        vec3AddTo(&v, &centre);
    }
    return std::make_unique<RigidBody>(model, listOf(std::move(g)), mass);
}

std::unique_ptr<RigidBody> floorBody(ContactModel* model, float scale) {
    const float s = 10.0f * scale;
    return std::make_unique<RigidBody>(model, listOf(box(Vec3{-s, -s, -scale}, Vec3{s, s, 0})),
                                       0.0f);
}

RigidBody* addNumbered(Simulation* sim, std::unique_ptr<RigidBody> body) {
    // Taken before the move, which leaves `body` null; the count is read before adding, so the
    // first body gets 0.
    RigidBody* b = body.get();
    b->sceneIndex = sim->bodyCount();
    sim->addBody(std::move(body));
    return b;
}

void setMotion(RigidBody* body, Vec3 velocity, Vec3 angularVelocity) {
    BodyState& s = *body->current;
    s.velocity = velocity;
    vec3Scale(&s.linearMomentum, &velocity, body->mass);
    s.angularVelocity = angularVelocity;
    // L = I_world omega with I_world = R I R^T.
    Mat4 ir, inertiaWorld;
    // Uses the rotation the state holds now, so a later change of orientation leaves this momentum
    // out of step with the angular velocity.
    mat4Multiply(&ir, &body->inertia, &s.rotationTranspose);
    mat4Multiply(&inertiaWorld, &s.rotation, &ir);
    mat4TransformPoint(&s.angularMomentum, &inertiaWorld, &angularVelocity);
}
