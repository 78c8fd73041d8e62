#include "app/navigation.h"

#include <cmath>

namespace {

// Zoom scales the eye distance by 1 - dx / width: a full width to the right reaches the origin.
void zoom(ViewNavigation* view, int x, int y) {
    const int dx = x - view->lastMouseX;
    const float z = view->viewTranslation.z;
    view->viewTranslation.z = z + dx * z / static_cast<float>(-view->viewWidth);
    view->lastMouseX = x;
    view->lastMouseY = y;
}

// Pan moves the scene with the pointer by an amount proportional to the eye distance, so a
// drag over the whole client width moves it by that distance.
void pan(ViewNavigation* view, int x, int y) {
    const int dx = x - view->lastMouseX;
    const int dy = y - view->lastMouseY;
    const float z = view->viewTranslation.z;
    view->viewTranslation.x += dx * z / static_cast<float>(-view->viewWidth);
    view->viewTranslation.y += dy * z / static_cast<float>(view->viewHeight);
    view->lastMouseX = x;
    view->lastMouseY = y;
}

// The pivot stays where it was on the screen: the translation keeps its eye coordinates
// R p + t as they were at the press.
void keepPivot(ViewNavigation* view) {
    if (!view->pivot) {
        return;
    }
    Vec3 before, after;
    mat4TransformPoint(&before, &view->pressRotation, &*view->pivot);
    mat4TransformPoint(&after, &view->viewRotation, &*view->pivot);
    view->viewTranslation = {view->pressTranslation.x + before.x - after.x,
                             view->pressTranslation.y + before.y - after.y,
                             view->pressTranslation.z + before.z - after.z};
}

// Rotate recomputes the turn from the press position on every move, so a drag that comes back
// to where it started restores the view. Half a degree per pixel about an eye-space axis at
// right angles to the drag; the new turn acts after the rotation at the press.
void rotate(ViewNavigation* view, int x, int y) {
    const int dx = x - view->lastMouseX;
    const int dy = y - view->lastMouseY;
    const float length = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    if (length == 0.0f) {
        view->viewRotation = view->pressRotation;
    } else {
        Mat4 turn;
        mat4Rotation(&turn, dy / length, dx / length, 0.0f, 0.5f * length);
        mat4Multiply(&view->viewRotation, &turn, &view->pressRotation);
    }
    keepPivot(view);
}

} // namespace

void navigationPress(ViewNavigation* view, int x, int y) {
    navigationPress(view, x, y, view->navigationMode);
}

void navigationPress(ViewNavigation* view, int x, int y, int mode) {
    view->pressRotation = view->viewRotation;
    view->pressTranslation = view->viewTranslation;
    view->lastMouseX = x;
    view->lastMouseY = y;
    view->dragMode = mode;
}

int dragModeFor(int navigationMode, bool shift, bool control) {
    if (shift) {
        return NavigatePan;
    }
    if (control) {
        return NavigateZoom;
    }
    return navigationMode;
}

void wheelZoom(ViewNavigation* view, float notches) {
    if (!std::isfinite(notches)) {
        return;
    }
    const float factor = notches >= 0.0f ? std::pow(1.0f - WheelNotchFraction, notches)
                                         : std::pow(1.0f + WheelNotchFraction, -notches);
    view->viewTranslation.z *= factor;
}

void resetView(ViewNavigation* view) {
    const ViewNavigation initial;
    view->viewRotation = initial.viewRotation;
    view->pressRotation = initial.pressRotation;
    view->viewTranslation = initial.viewTranslation;
    view->pressTranslation = initial.pressTranslation;
}

bool navigationDrag(ViewNavigation* view, int x, int y) {
    if (view->viewWidth <= 0 || view->viewHeight <= 0) {
        return false;
    }
    switch (view->dragMode) {
    case NavigateZoom:
        zoom(view, x, y);
        return true;
    case NavigatePan:
        pan(view, x, y);
        return true;
    case NavigateRotate:
        rotate(view, x, y);
        return true;
    default:
        return false;
    }
}
