#pragma once

#include <string>

#include "syntax/diagnostics.h"

class Simulation;

// Below this maxTimeStep (s) a sub-step moves a body by less than float positions resolve
// near 1 m, at any speed worth simulating: the motion is rounded away.
inline constexpr float MinUsefulMaxStep = 1e-6f;

// Findings about a loaded scene that no single statement shows, reported as warnings of the
// scene file `sceneFile` (as named) to `diagnostics`; check, simulate and export print the
// same ones:
// - bodies that overlap where they start: the contacts push them apart over the first steps,
//   so they do not start where the scene places them;
// - a maxTimeStep too small for float positions to advance by one sub-step.
// The contact model's kit is queried at the bodies' initial states and left placed there.
void warnAboutScene(Simulation& simulation, const std::string& sceneFile, Diagnostics& diagnostics);
