#include "render/ground_grid.h"

#include <cmath>

#include <epoxy/gl.h>

namespace {

// Lines per side at most, whatever the floor: a degenerate extent must not loop for long.
constexpr int MaxLinesEachWay = 200;

void planeAxes(const Vec3& up, Vec3* u, Vec3* v) {
    const Vec3 other = std::fabs(up.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    vec3Cross(u, &up, &other);
    vec3Scale(u, u, 1.0f / std::sqrt(vec3Dot(u, u)));
    vec3Cross(v, &up, u);
}

Vec3 along(const Vec3& origin, const Vec3& u, float a, const Vec3& v, float b) {
    return {origin.x + u.x * a + v.x * b, origin.y + u.y * a + v.y * b,
            origin.z + u.z * a + v.z * b};
}

} // namespace

float gridSpacing(float extent) {
    if (!(extent > 0.0f) || !std::isfinite(extent)) {
        return 1.0f;
    }
    return std::pow(10.0f, std::floor(std::log10(2.0f * extent / 10.0f)));
}

void drawGroundGrid(const GroundPlane& plane) {
    const float spacing = gridSpacing(plane.extent);
    const int lines = std::min(MaxLinesEachWay, static_cast<int>(plane.extent / spacing));
    Vec3 u, v;
    planeAxes(plane.up, &u, &v);
    // Lifted by a thousandth of the floor's size: above the floor's own depth values.
    const float lift = 0.001f * plane.extent;
    const Vec3 origin{plane.centre.x + plane.up.x * lift, plane.centre.y + plane.up.y * lift,
                      plane.centre.z + plane.up.z * lift};
    const float reach = lines * spacing;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    for (int i = -lines; i <= lines; ++i) {
        // Every tenth line, and the one through the centre, stands out.
        const float alpha = i % 10 == 0 ? 0.7f : 0.35f;
        glColor4f(0.85f, 0.9f, 1.0f, alpha);
        const float at = i * spacing;
        const Vec3 a = along(origin, u, at, v, -reach), b = along(origin, u, at, v, reach);
        const Vec3 c = along(origin, u, -reach, v, at), d = along(origin, u, reach, v, at);
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(b.x, b.y, b.z);
        glVertex3f(c.x, c.y, c.z);
        glVertex3f(d.x, d.y, d.z);
    }
    glEnd();
    glPopAttrib();
}
