#pragma once

#include "math/mat4.h"
#include "math/vec3.h"

class GlContext;

// Where the eye starts: 13 units out along z, looking at the origin.
inline constexpr Vec3 InitialViewTranslation{0.0f, 0.0f, -13.0f};

// The fixed camera: a frustum of +-0.1 at the near plane 0.1, far plane 1000. It does not
// follow the drawable's aspect ratio, so the picture stretches with the window.
inline constexpr float FrustumHalfWidth = 0.1f;
inline constexpr float FrustumNear = 0.1f;
inline constexpr float FrustumFar = 1000.0f;

// Run once after the context is created: the fixed projection, then the view transform.
// False (and nothing set) without a context.
bool setUpView(GlContext* context, const Mat4& viewRotation, const Vec3& viewTranslation);

// Loads the view transform as the modelview matrix (identity, translate, multiply by the
// rotation) and leaves the modelview matrix selected: between frames it always holds the view,
// which the drawing relies on. Makes the context current first.
bool loadViewTransform(GlContext* context, const Mat4& viewRotation, const Vec3& viewTranslation);

// The viewport rule for a resize of the drawable: origin (0, 0), the new size. Does nothing
// without a context.
bool applyViewport(GlContext* context, int width, int height);
