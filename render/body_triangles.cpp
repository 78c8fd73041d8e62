/*
 * Walks each piece's indexed triangles in immediate mode inside a pushed matrix, so the caller's
 * modelview matrix is back afterwards.
 */
#include "render/body_triangles.h"

#include <epoxy/gl.h>

#include "sim/rigid_body.h"

void drawBodyTriangles(const RigidBody& body) {
    const BodyState& s = *body.current;
    glPushMatrix();
    // Called before the rotation, so each vertex is rotated first, then moved.
    glTranslatef(s.position.x, s.position.y, s.position.z);
    glMultMatrixf(s.rotation.m);
    glBegin(GL_TRIANGLES);
    for (const auto& piece : *body.pieces) {
        for (const Triangle& t : piece->triangles) {
            for (int corner : t.indices) {
                const Vec3& v = piece->vertices[corner];
                glVertex3f(v.x, v.y, v.z);
            }
        }
    }
    glEnd();
    glPopMatrix();
}
