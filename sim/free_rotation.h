#pragma once

#include "math/vec3.h"
#include "sim/principal_axes.h"

// One step of the orientation of a rigid body under its angular momentum alone.
//
// The torque-free motion is split into the three spins about the body's principal axes, each
// solved exactly (a turn about a fixed body axis), and composed symmetrically:
// x for dt/2, y for dt/2, z for dt, y for dt/2, x for dt/2. Every sub-turn keeps |L| and its
// own share of the kinetic energy, so the composition keeps the energy of free tumbling
// within a bound set by dt instead of letting it drift, and a spin about one principal axis
// turns by exactly |omega| dt.
//
// `orientation` (w, x, y, z) turns body coordinates into world coordinates; `momentum` is the
// world-frame angular momentum, kg m^2/s; `inverse` holds the principal axes of the body-frame
// inverse inertia tensor (eigenvalues 1/(kg m^2)). Writes the renormalised new orientation.
void turnFreely(float out[4], const float orientation[4], const Vec3& momentum,
                const PrincipalAxes& inverse, float dt);
