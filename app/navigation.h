#pragma once

#include "math/mat4.h"
#include "math/vec3.h"

// Mouse navigation modes, as the popup menu offers them.
inline constexpr int NavigateRotate = 0;
inline constexpr int NavigatePan = 1;
inline constexpr int NavigateZoom = 2;

// Distance of the eye from the world origin when the window opens (world units).
inline constexpr float InitialEyeDistance = 13.0f;

// The view transform and the state of a left-button drag. The modelview matrix is
// translate(viewTranslation) * viewRotation: world coordinates to eye coordinates.
struct ViewNavigation {
    Mat4 viewRotation;  // rotation part of the view transform
    Mat4 pressRotation; // viewRotation when the left button went down
    Vec3 viewTranslation{0.0f, 0.0f, -InitialEyeDistance}; // eye coordinates
    int navigationMode = NavigateRotate;
    int lastMouseX = 0; // reference pointer position, client pixels
    int lastMouseY = 0;
    int viewWidth = 0; // client area in pixels
    int viewHeight = 0;
};

// Left button down at (x, y): remembers the rotation and the reference position.
void navigationPress(ViewNavigation* view, int x, int y);

// The pointer moved to (x, y) with the left button held. Returns true when the view transform
// changed and has to be reloaded. An empty client area changes nothing, since every step
// divides by its size.
bool navigationDrag(ViewNavigation* view, int x, int y);
