#pragma once

#include <memory>

#include "geometry/geometry.h"
#include "sim/simulation.h"
#include "sim/swift_contact_model.h"

// A unit cube centred on `centre`, faces wound counter-clockwise seen from outside.
std::unique_ptr<Geometry> unitCube(Vec3 centre);

// `count` unit cubes of mass 1 in 10 x 10 layers, 0.5 apart, the lowest bottoms at z = 1, over
// a fixed floor 1 thick whose top is at z = 0 and whose side is `floorSide`; friction and
// restitution 0.5, the simulation's defaults otherwise. Over the collision kit, through the
// given contact model or a new one.
std::unique_ptr<Simulation> cubePile(int count, float floorSide,
                                     std::unique_ptr<SwiftContactModel> model = nullptr);

// `count` unit cubes in layers of `perLayer`, each layer a grid as square as it goes (columns
// the square root of perLayer rounded up, the last row short), 0.5 apart every way, the lowest
// bottoms at z = 1, over the same floor: cubePile's layout with wider layers.
std::unique_ptr<Simulation> cubeLayers(int count, int perLayer, float floorSide);

// `count` unit cubes of mass 1 stacked on that floor (side 20), 0.0005 apart and the lowest
// 0.0005 above it; friction and restitution 0.5.
std::unique_ptr<Simulation> cubeStack(int count);
