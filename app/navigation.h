#pragma once

#include <optional>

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
    Vec3 viewTranslation{0.0f, 0.0f, -InitialEyeDistance};  // eye coordinates
    Vec3 pressTranslation{0.0f, 0.0f, -InitialEyeDistance}; // viewTranslation at the press
    // The world point (m) a rotate drag turns about; none turns about the world origin.
    std::optional<Vec3> pivot;
    int navigationMode = NavigateRotate;
    int dragMode = NavigateRotate; // what the present left-button drag does
    int lastMouseX = 0;            // reference pointer position, client pixels
    int lastMouseY = 0;
    int viewWidth = 0; // client area in pixels
    int viewHeight = 0;
};

// One wheel notch zooms as a zoom drag over a tenth of the client does: the eye distance is
// scaled by 0.9 towards the origin, or by 1.1 away from it.
inline constexpr float WheelNotchFraction = 0.1f;

// Left button down at (x, y): remembers the view and the reference position. The drag that
// follows does what `mode` says, by default the popup's mode. The pivot is left as it is.
void navigationPress(ViewNavigation* view, int x, int y);
void navigationPress(ViewNavigation* view, int x, int y, int mode);

// What a left drag does with these modifiers held: Shift pans and Control zooms, whatever the
// popup's mode; otherwise the popup's mode.
int dragModeFor(int navigationMode, bool shift, bool control);

// The wheel turned by `notches` (positive away from the user: closer). Fractions of a notch,
// as touchpads send them, zoom by the same law in proportion.
void wheelZoom(ViewNavigation* view, float notches);

// Back to the view the window opens with; the popup's mode stays.
void resetView(ViewNavigation* view);

// The pointer moved to (x, y) with the left button held. Returns true when the view transform
// changed and has to be reloaded. An empty client area changes nothing, since every step
// divides by its size.
bool navigationDrag(ViewNavigation* view, int x, int y);
