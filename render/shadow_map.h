#pragma once

#include <unordered_set>

#include "math/mat4.h"
#include "render/ground_plane.h"

class Geometry;
class SceneSimulation;

// Shadows of the bodies on the ground plane from a shadow map: a depth picture of the bodies
// that are not fixed, taken from the scene's first light into a framebuffer of its own, then
// the floor darkened wherever that picture has a body between it and the light. It needs depth
// textures with comparison and framebuffer objects (OpenGL 3.0, or 1.4 with the framebuffer
// extension); without them it draws nothing and says so. Its GL objects live in the context
// current when it first draws and are released with release() in that context.
class ShadowMap {
  public:
    static constexpr int Size = 1024; // texels a side
    // Share of the light that a shadow takes away.
    static constexpr float Darkness = 0.45f;

    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Whether the current context has what a shadow map needs.
    static bool supported();

    // Draws the shadows under the current view (modelview: the view; world coordinates). A
    // scene without lights is lit from straight above. False when nothing could be drawn.
    bool draw(const SceneSimulation& simulation, const GroundPlane& plane,
              const std::unordered_set<const Geometry*>& hidden);
    void release();

  private:
    bool make();
    unsigned framebuffer_ = 0;
    unsigned depth_ = 0;
    bool tried_ = false;
};

// The light's view of the ground (world to light eye coordinates) and its projection, for a
// light at (x, y, z, w) (w = 0: at infinity in that direction), covering the plane's extent
// and the space above it up to `height` m.
struct LightView {
    Mat4 view;
    Mat4 projection;
};
LightView lightView(const GroundPlane& plane, const float light[4], float height);
