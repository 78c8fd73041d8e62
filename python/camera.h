#pragma once

#include <optional>
#include <string>

#include "math/mat4.h"
#include "math/vec3.h"

// Where a picture is taken from, world frame, m: the eye, the point it looks at, and which way
// is up. Without a field of view the picture has the window's and the export's fixed frustum
// (90 degrees vertically).
struct Camera {
    Vec3 eye{0.0f, 0.0f, 13.0f};
    Vec3 target{0.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    std::optional<float> fieldOfView; // vertical, degrees
};

// The view transform the drawing takes: modelview = translate(translation) * rotation. The
// default camera gives the export's default view exactly (no rotation, 13 m out along z).
struct CameraView {
    Mat4 rotation;
    Vec3 translation;
    // Half the frustum's height at the near plane, eye units; empty: the fixed frustum.
    std::optional<double> halfHeight;
};

// Empty when the camera can be looked through, and its view in `view`; otherwise what is
// wrong: values that are not finite, an eye on its target, an up along the line of sight, a
// field of view outside (0, 180) degrees.
std::string cameraView(const Camera& camera, CameraView* view);
