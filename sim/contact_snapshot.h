#pragma once

#include <vector>

#include "math/vec3.h"

class ContactModel;

// A contact as a viewer shows it: the point on the first body and the normal, both world.
struct ContactMark {
    Vec3 point;  // m
    Vec3 normal; // unit, from the second body towards the first
};

// The contacts of the model's latest detection, read only. After an advance that is the pass
// that was accepted last.
std::vector<ContactMark> contactSnapshot(const ContactModel& model);
