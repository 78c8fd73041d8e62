#pragma once

#include <memory>

#include "math/vec3.h"
#include "sim/contact_model.h"
#include "sim/rigid_body.h"
#include "sim/simulation.h"

// Bodies for the contact tests, built in code as the scene loader would: vertices placed in
// the world, the body moves them to its centre of mass.

// A cube of side `side` centred on `centre`, turned by `degrees` about `axis` through its
// centre. Mass 0 makes it fixed.
std::unique_ptr<RigidBody> cubeBody(ContactModel* model, Vec3 centre, float mass, float side = 1.0f,
                                    float degrees = 0.0f, Vec3 axis = {0, 0, 1});
// The fixed 20 x 20 x 1 floor whose top is at z = 0, its lengths times `scale`.
std::unique_ptr<RigidBody> floorBody(ContactModel* model, float scale = 1.0f);
// Numbers the body as the scene loader does (its creation index) and adds it.
RigidBody* addNumbered(Simulation* sim, std::unique_ptr<RigidBody> body);

// Sets the accepted state's velocities (and the momenta that go with them).
void setMotion(RigidBody* body, Vec3 velocity, Vec3 angularVelocity = {});
