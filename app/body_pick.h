#pragma once

#include <optional>

#include "app/navigation.h"
#include "math/vec3.h"

class Simulation;

// A ray in world coordinates, m; the direction need not be of unit length.
struct WorldRay {
    Vec3 origin;
    Vec3 direction;
};

// The ray from the eye through the centre of client pixel (x, y) of the view.
WorldRay pointerRay(const ViewNavigation& view, int x, int y);

// The nearest body surface the ray meets in front of the eye.
struct BodyPick {
    int entry = 0;   // index into the simulation's entries
    Vec3 localPoint; // body coordinates, m
    Vec3 worldPoint; // m
    float along = 0; // ray parameter of the hit
};
std::optional<BodyPick> pickBody(const Simulation& simulation, const WorldRay& ray);

// Where the ray meets the plane through `point` that faces the eye (normal along the view
// direction); nothing when the ray runs parallel to it or meets it behind the eye.
std::optional<Vec3> rayOnEyePlane(const WorldRay& ray, const Vec3& point, const Vec3& eyeForward);

// The direction the eye looks in, world coordinates, unit length.
Vec3 eyeForward(const ViewNavigation& view);
