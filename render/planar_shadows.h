#pragma once

#include <unordered_set>

#include "math/mat4.h"
#include "render/ground_plane.h"

class Geometry;
class SceneSimulation;

// The matrix that flattens world points onto the plane along the rays from the light
// (x, y, z, w; w = 0 for a light at infinity in that direction), as OpenGL multiplies it.
Mat4 shadowMatrix(const GroundPlane& plane, const float light[4]);

// Shadows of the bodies that are not fixed, cast by the scene's first light onto the ground
// plane: each body's triangles flattened onto it and drawn dark and half transparent, depth
// tested so that bodies in front hide them. A scene without lights casts them straight down;
// nothing falls on the plane from a light below it. Bodies whose pieces are all in `hidden`
// cast none.
void drawPlanarShadows(const SceneSimulation& simulation, const GroundPlane& plane,
                       const std::unordered_set<const Geometry*>& hidden);
