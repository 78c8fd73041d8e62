#include "render/planar_shadows.h"

#include <epoxy/gl.h>

#include "render/body_triangles.h"
#include "render/scene_simulation.h"

Mat4 shadowMatrix(const GroundPlane& plane, const float light[4]) {
    const float p[4] = {plane.up.x, plane.up.y, plane.up.z, -plane.height};
    const float dot = p[0] * light[0] + p[1] * light[1] + p[2] * light[2] + p[3] * light[3];
    Mat4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m.m[r + 4 * c] = (r == c ? dot : 0.0f) - light[r] * p[c];
        }
    }
    return m;
}

void drawPlanarShadows(const SceneSimulation& simulation, const GroundPlane& plane,
                       const std::unordered_set<const Geometry*>& hidden) {
    // A scene without lights is lit from above for its shadows too: they fall straight down.
    const float overhead[4] = {plane.up.x, plane.up.y, plane.up.z, 0.0f};
    const float* light = simulation.lightCount > 0 ? simulation.lights[0].position : overhead;
    const float side = plane.up.x * light[0] + plane.up.y * light[1] + plane.up.z * light[2] -
                       plane.height * light[3];
    if (!(side > 0.0f)) {
        return; // the light is under the floor or in its plane: no shadow falls on top
    }
    // A hair above the floor and the grid, so that neither wins the depth test.
    GroundPlane lifted = plane;
    lifted.height += 0.002f * plane.extent;
    const Mat4 flatten = shadowMatrix(lifted, light);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.45f);
    glPushMatrix();
    glMultMatrixf(flatten.m);
    for (const BodyEntry& e : simulation.entries) {
        const RigidBody& body = *e.body;
        if (body.fixed()) {
            continue;
        }
        bool shown = false;
        for (const auto& piece : *body.pieces) {
            shown = shown || hidden.count(piece.get()) == 0;
        }
        if (shown) {
            drawBodyTriangles(body);
        }
    }
    glPopMatrix();
    glPopAttrib();
}
