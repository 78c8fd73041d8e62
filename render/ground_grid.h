#pragma once

#include "render/ground_plane.h"

// Grid lines every power of ten of metres that gives the floor ten to a hundred cells across.
float gridSpacing(float extent);

// The grid over the ground plane, a hair above it so the floor does not hide it, depth tested
// against the bodies, unlit and half transparent. World coordinates under the view.
void drawGroundGrid(const GroundPlane& plane);
