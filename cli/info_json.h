#pragma once

#include <nlohmann/json.hpp>

#include "cli/scene_report.h"

// The scene as one JSON document:
//   settings: gravity [x,y,z], maxStep, linearDamping, angularDamping, tolerance,
//             frameInterval, defaultFriction, defaultRestitution,
//             lights [{ambient [r,g,b], diffuse [r,g,b], position [x,y,z,w]}]
//   bodies:   in entry order, {index, mass, fixed, position [x,y,z], inertia (3 rows of 3),
//             pieces [{file, vertices, triangles}]}
// Units: m, s, kg; position is the initial centre of mass in the world frame, inertia is about
// the centre of mass in the body frame (kg m^2).
nlohmann::ordered_json infoJson(const Simulation& simulation, const DisplaySettings& display);

// The document as indented text; bytes of file names that are not UTF-8 become U+FFFD.
std::string infoJsonText(const Simulation& simulation, const DisplaySettings& display);
