#pragma once

#include "math/mat4.h"
#include "math/vec3.h"

class GlContext;

// Where the eye starts: 13 units out along z, looking at the origin.
inline constexpr Vec3 InitialViewTranslation{0.0f, 0.0f, -13.0f};

// The camera: a frustum of +-0.1 vertically at the near plane 0.1, far plane 1000. Its
// horizontal extent follows the viewport's aspect ratio, so that a sphere stays round in a
// picture of any shape (eye units).
inline constexpr float FrustumHalfHeight = 0.1f;
inline constexpr float FrustumNear = 0.1f;
inline constexpr float FrustumFar = 1000.0f;

// Half the frustum's width at the near plane for a viewport of width x height pixels; a
// viewport without area is taken as square.
float frustumHalfWidth(int width, int height);

// Loads the projection for a viewport of width x height pixels into the current context and
// leaves the modelview matrix selected.
void loadProjection(int width, int height);

// Run once after the context is created: the projection for the present viewport, then the
// view transform. False (and nothing set) without a context.
bool setUpView(GlContext* context, const Mat4& viewRotation, const Vec3& viewTranslation);

// Loads the view transform as the modelview matrix (identity, translate, multiply by the
// rotation) and leaves the modelview matrix selected: between frames it always holds the view,
// which the drawing relies on. Makes the context current first.
bool loadViewTransform(GlContext* context, const Mat4& viewRotation, const Vec3& viewTranslation);

// The viewport rule for a resize of the drawable: origin (0, 0), the new size, and the
// projection for its shape. Does nothing without a context.
bool applyViewport(GlContext* context, int width, int height);
