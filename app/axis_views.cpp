#include "app/axis_views.h"

#include "math/vec3.h"

Mat4 axisViewRotation(AxisView view) {
    struct Look {
        Vec3 forward; // world direction the eye looks in
        Vec3 up;      // world direction shown upwards
    };
    Look look{};
    switch (view) {
    case AxisView::Front:
        look = {{0, 1, 0}, {0, 0, 1}};
        break;
    case AxisView::Back:
        look = {{0, -1, 0}, {0, 0, 1}};
        break;
    case AxisView::Left:
        look = {{1, 0, 0}, {0, 0, 1}};
        break;
    case AxisView::Right:
        look = {{-1, 0, 0}, {0, 0, 1}};
        break;
    case AxisView::Top:
        look = {{0, 0, -1}, {0, 1, 0}};
        break;
    case AxisView::Bottom:
        look = {{0, 0, 1}, {0, 1, 0}};
        break;
    }
    // The rows of the rotation are the eye's axes in the world: x to the right, y up, z back.
    Vec3 right, up;
    vec3Cross(&right, &look.forward, &look.up);
    const Vec3 back{-look.forward.x, -look.forward.y, -look.forward.z};
    vec3Cross(&up, &back, &right);
    const Vec3 rows[3] = {right, up, back};
    Mat4 m;
    for (int r = 0; r < 3; ++r) {
        m.m[r + 0] = rows[r].x;
        m.m[r + 4] = rows[r].y;
        m.m[r + 8] = rows[r].z;
    }
    return m;
}
