#pragma once

#include <vector>

#include "sim/contact_snapshot.h"

class Simulation;

// What the viewer may draw over the picture of a scene; all off gives the plain picture.
struct ViewOverlays {
    bool wireframe = false; // bodies as the edges of their triangles
    bool contacts = false;  // points and normals of the latest accepted pass
    bool axes = false;      // each body's centre of mass and body axes
};

// Lengths of the marks, m.
inline constexpr float ContactNormalLength = 0.5f;
inline constexpr float BodyAxisLength = 0.75f;

// Both draw in world coordinates under the view transform, unlit and over everything, and
// leave lighting, depth test and texturing as the light list wants them.
void drawContactMarks(const std::vector<ContactMark>& marks);
void drawBodyAxes(const Simulation& simulation);
