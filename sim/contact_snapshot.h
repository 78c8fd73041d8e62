#pragma once

#include <vector>

#include "math/vec3.h"

class ContactModel;
class RigidBody;

// A pair as the latest detection reported it, whether or not it was approaching.
struct DetectedPair {
    RigidBody* body0 = nullptr;
    RigidBody* body1 = nullptr;
    Vec3 point0; // on body0, body0 coordinates, m
    Vec3 normal; // unit, world, from body1 towards body0
};

// A contact as a viewer shows it: the point on the first body and the normal, both world.
struct ContactMark {
    Vec3 point;  // m
    Vec3 normal; // unit, from the second body towards the first
};

// A body at rest moves in and out of the contact tolerance from pass to pass (it hovers a
// millimetre or two above what it rests on), so the pairs last reported stay on show for this
// many detections after the one that found them.
inline constexpr long long ContactMarkDetections = 20;

// The pairs of the model's latest detection that reported any, in the world, read only;
// nothing once they are more than ContactMarkDetections detections old.
std::vector<ContactMark> contactSnapshot(const ContactModel& model);
