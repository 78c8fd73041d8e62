#pragma once

#include "math/mat4.h"
#include "math/vec3.h"
#include "render/overlays.h"

class GlContext;
class SceneSimulation;

// One frame: make the context current, clear to black, draw the scene with the view advanced by
// `step` seconds (0 only draws), and present. Without a scene the frame is black. Without a
// usable context nothing is drawn, but the scene still advances.
void drawFrame(GlContext* context, SceneSimulation* simulation, const Mat4& viewRotation,
               const Vec3& viewTranslation, float step);

// The same frame with the viewer's overlays; with `present` false the picture stays in the
// back buffer, to be read.
void drawFrame(GlContext* context, SceneSimulation* simulation, const Mat4& viewRotation,
               const Vec3& viewTranslation, float step, const ViewOverlays& overlays,
               bool present = true);
