#pragma once

#include <vector>

#include "math/vec3.h"
#include "sim/contact_trace.h"

class ContactModel;

// A contact as a viewer shows it: where one body pushes the other, world coordinates. The
// normal points into the pushed body: the one that is not fixed, else the one awake, else the
// first.
struct ContactMark {
    Vec3 point;           // on the pushed body, m
    Vec3 normal;          // unit, from the pushing body into the pushed one
    float impulse = 0.0f; // N s of the latest resolution that pushed the pair; 0 if none did
};

// A body at rest moves in and out of the contact tolerance from pass to pass (it hovers a
// millimetre or two above what it rests on), so the pairs last reported stay on show for this
// many detections after the one that found them.
inline constexpr long long ContactMarkDetections = 20;

// The pairs of the model's latest detection that reported any, in the world, with the impulses
// of its latest resolution, read only;
// nothing once they are more than ContactMarkDetections detections old.
std::vector<ContactMark> contactSnapshot(const ContactModel& model);
