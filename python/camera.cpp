#include "python/camera.h"

#include <cmath>
#include <numbers>

#include "render/view.h"

namespace {

struct Direction {
    double x, y, z;
};

Direction minus(const Vec3& a, const Vec3& b) {
    return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
}

Direction cross(const Direction& a, const Direction& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Direction& d) {
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

Direction unit(const Direction& d) {
    const double l = length(d);
    return {d.x / l, d.y / l, d.z / l};
}

// Sines below this between up and the line of sight leave no sideways direction worth the name.
constexpr double LeastUpSine = 1e-6;

} // namespace

std::string cameraView(const Camera& c, CameraView* view) {
    if (!vec3Finite(c.eye) || !vec3Finite(c.target) || !vec3Finite(c.up)) {
        return "the camera's eye, target and up must be finite";
    }
    const Direction sight = minus(c.target, c.eye);
    if (!(length(sight) > 0.0)) {
        return "the camera's eye is on its target";
    }
    const Direction up{c.up.x, c.up.y, c.up.z};
    if (!(length(up) > 0.0)) {
        return "the camera's up must not be zero";
    }
    const Direction f = unit(sight);
    const Direction side = cross(f, unit(up));
    if (!(length(side) > LeastUpSine)) {
        return "the camera's up lies along its line of sight";
    }
    const Direction s = unit(side);
    const Direction u = cross(s, f);
    // Rows of the rotation: side, up, and backwards along the line of sight (eye space looks
    // down -z).
    const Direction rows[3] = {s, u, {-f.x, -f.y, -f.z}};
    Mat4 r;
    for (int row = 0; row < 3; ++row) {
        // + 0: no negative zeros, so that the default camera is the export's view bit for bit.
        r.m[row + 0] = static_cast<float>(rows[row].x) + 0.0f;
        r.m[row + 4] = static_cast<float>(rows[row].y) + 0.0f;
        r.m[row + 8] = static_cast<float>(rows[row].z) + 0.0f;
    }
    view->rotation = r;
    // The eye goes to the origin: translation = -rotation * eye.
    const double eye[3] = {c.eye.x, c.eye.y, c.eye.z};
    double t[3];
    for (int row = 0; row < 3; ++row) {
        t[row] = -(rows[row].x * eye[0] + rows[row].y * eye[1] + rows[row].z * eye[2]);
    }
    view->translation = Vec3{static_cast<float>(t[0]) + 0.0f, static_cast<float>(t[1]) + 0.0f,
                             static_cast<float>(t[2]) + 0.0f};
    view->halfHeight.reset();
    if (c.fieldOfView) {
        const float degrees = *c.fieldOfView;
        if (!(degrees > 0.0f && degrees < 180.0f)) {
            return "the camera's field of view must be between 0 and 180 degrees";
        }
        view->halfHeight =
            double(FrustumNear) * std::tan(double(degrees) * std::numbers::pi / 360.0);
    }
    return {};
}
