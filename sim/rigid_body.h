#pragma once

#include <memory>

#include "geometry/geometry_list.h"
#include "math/mat4.h"
#include "math/vec3.h"
#include "sim/body_state.h"
#include "sim/principal_axes.h"

class ContactModel;

// Why a body cannot take part in the simulation; the scene loader turns this into an error.
enum class BodyFault {
    None,
    NoVolume, // the pieces enclose no volume
    Overflow, // they do, but the centre of mass or the inertia tensor is beyond float range
    NotPositiveInertia, // a principal moment of inertia is not positive: pieces that disagree
                        // about their outside, or a solid too thin for single precision
    NotRegistered,      // the contact model refused the body's meshes
    NonFiniteState,     // the integrated state stopped being finite
};

// One simulated solid made of one or more closed meshes moving as a unit.
// Body coordinates: origin at the centre of mass, axes of the pieces' file coordinates.
class RigidBody {
  public:
    // Takes ownership of `pieces`. A mass of exactly 0 makes the body fixed.
    RigidBody(ContactModel* model, std::unique_ptr<GeometryList> pieces, float mass);
    virtual ~RigidBody();

    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    // Writes *next from *current, force and torque by one explicit step of dt seconds.
    void integrate(float dt);
    void swapStates();

    bool fixed() const { return (flags & 1) != 0; }
    // Neither integrated nor pushed by contacts with other still bodies: fixed, or asleep.
    bool still() const { return fixed() || asleep; }

    BodyState* next = &stateA;    // tentative state written by integrate
    BodyState* current = &stateB; // accepted state: drawn, read by contacts, restored by reset
    Vec3 centreOfMass;            // in the pieces' file coordinates (before the shift), m
    float mass = 0.0f;            // kg
    float inverseMass = 0.0f;     // 1/kg; 0 for a fixed body
    int flags = 0;                // bit 0: fixed
    BodyState stateA;
    BodyState stateB;
    Mat4 inertia;              // about the centre of mass, body frame, kg m^2
    Mat4 inverseInertia;       // body frame
    PrincipalAxes inverseAxes; // of inverseInertia: the frame free rotation is solved in
    int contactId = -1;
    std::unique_ptr<GeometryList> pieces;
    Vec3 force;          // world frame, N, of the current pass
    Vec3 torque;         // world frame, N m, of the current pass
    int sceneIndex = 0;  // creation index; row/column of the pair tables
    int entryIndex = -1; // place among the simulation's entries; -1 until added
    // Put to sleep by the simulation: the state stays as it is, bit for bit, until woken.
    bool asleep = false;
    BodyFault fault = BodyFault::None;
};
