#pragma once

#include <optional>
#include <vector>

#include "render/ground_plane.h"
#include "sim/contact_snapshot.h"

class Simulation;

// What the viewer may draw over the picture of a scene; all off gives the plain picture.
struct ViewOverlays {
    bool wireframe = false;            // bodies as the edges of their triangles
    bool contacts = false;             // points and normals of the latest accepted pass
    bool axes = false;                 // each body's centre of mass and body axes
    bool grid = true;                  // a grid on the ground plane
    bool shadows = true;               // the bodies' shadows on the ground plane
    int selected = -1;                 // entry index of the outlined body; -1: none
    std::optional<GroundPlane> ground; // where grid and shadows go; none: neither is drawn
};

// Lengths of the marks, m. A contact's normal is as long as ContactNormalLength for the
// largest impulse among the marks shown, in proportion for the others, and at least
// ContactNormalShortest of it so that contacts without an impulse still show their direction.
inline constexpr float ContactNormalLength = 0.5f;
inline constexpr float ContactNormalShortest = 0.15f;
inline constexpr float BodyAxisLength = 0.75f;

// Both draw in world coordinates under the view transform, unlit and over everything, and
// leave lighting, depth test and texturing as the light list wants them.
void drawContactMarks(const std::vector<ContactMark>& marks);
void drawBodyAxes(const Simulation& simulation);
