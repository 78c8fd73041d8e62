/*
 * Draws the body's triangles twice as lines, dim and then bright, inside one attribute push, so
 * the caller's GL state comes back afterwards.
 */
#include "render/selection_outline.h"

#include <epoxy/gl.h>

#include "render/body_triangles.h"

void drawSelectionOutline(const RigidBody& body) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT |
                 GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // First faintly through whatever hides it, then bright where it is in view.
    glDisable(GL_DEPTH_TEST);
    glLineWidth(1.0f);
    glColor3f(0.55f, 0.45f, 0.1f);
    drawBodyTriangles(body);
    glEnable(GL_DEPTH_TEST);
    // The edges lie at the same depth as the body's own faces, so equal depth must pass.
    glDepthFunc(GL_LEQUAL);
    glLineWidth(3.0f);
    glColor3f(1.0f, 0.8f, 0.1f);
    drawBodyTriangles(body);
    glPopAttrib();
}
