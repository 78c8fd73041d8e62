#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "math/mat4.h"
#include "math/vec3.h"

class ContactModel;
class RigidBody;
class Simulation;

// A contact of the inspected body as the latest detection saw it.
struct ContactReport {
    int other = -1;       // entry index of the other body
    float gap = 0.0f;     // m; negative: overlapping
    Vec3 normal;          // unit, world, from the other body into the inspected one
    float impulse = 0.0f; // N s, of the latest resolution that pushed the pair; 0 if none did
};

// What the Inspect panel shows of one body; read from the simulation, never written to it.
struct BodyReport {
    int entry = -1;
    std::string name;               // "#3 box.geo"
    std::vector<std::string> files; // of its pieces, in order
    float mass = 0.0f;              // kg
    bool fixed = false;
    bool asleep = false;
    Vec3 centreOfMass;                  // in the pieces' file coordinates, m
    Mat4 inertia;                       // about the centre of mass, body axes, kg m^2
    std::array<float, 3> principal{};   // principal moments, smallest first, kg m^2
    Vec3 position;                      // world, m
    std::array<float, 4> orientation{}; // unit quaternion w, x, y, z (body -> world)
    Vec3 angles;                // the same turn as z-y-x angles (yaw about z, pitch, roll), degrees
    Vec3 velocity;              // world, m/s
    Vec3 angularVelocity;       // world, rad/s
    double kineticEnergy = 0.0; // J
    std::vector<ContactReport> contacts;
};

// The name a body goes by in the panels: its entry number and its first piece's file name.
std::string bodyName(const Simulation& simulation, int entry);

// Eigenvalues of the symmetric upper-left 3x3 block, smallest first.
std::array<float, 3> principalMoments(const Mat4& inertia);

// z-y-x angles in degrees of a unit quaternion (w, x, y, z).
Vec3 quaternionAngles(const float* q);

// The report of entry `entry`; its contacts are those of the latest detection as long as the
// viewer shows contact marks at all (ContactMarkDetections).
BodyReport reportBody(const Simulation& simulation, int entry);

// The report as the panel lists it: a label and its value per line.
std::vector<std::pair<std::string, std::string>> reportLines(const Simulation& simulation,
                                                             const BodyReport& report);

// The impulse of the latest resolution between the two bodies (either order, sign for a on
// the first), 0 when it did not push them.
float pairImpulse(const ContactModel& model, const RigidBody* a, const RigidBody* b);
