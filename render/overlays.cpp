/*
 * Draws two overlays in immediate mode: contact points with their normals, and body axes with the
 * body positions. Each drawing function returns at once on empty input, and otherwise holds a
 * MarkState until it returns, so the GL state is restored on the way out. Points and lines need
 * separate glBegin and glEnd pairs, because one pair takes a single primitive type. Vertices are
 * world coordinates, so the view must already be in the modelview matrix.
 */
#include "render/overlays.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "sim/simulation.h"

namespace {

// Marks are drawn unlit and in front of the bodies; the scene's state comes back afterwards.
class MarkState {
  public:
    MarkState() {
        // These groups cover what is changed below and the colours set while drawing; changing
        // other state needs its bit here.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glLineWidth(2.0f);
        glPointSize(7.0f);
    }
    ~MarkState() { glPopAttrib(); }
    MarkState(const MarkState&) = delete;
    MarkState& operator=(const MarkState&) = delete;
};

void vertex(const Vec3& v) {
    glVertex3f(v.x, v.y, v.z);
}

} // namespace

void drawContactMarks(const std::vector<ContactMark>& marks) {
    if (marks.empty()) {
        return;
    }
    MarkState state;
    glColor3f(1.0f, 0.9f, 0.1f);
    glBegin(GL_POINTS);
    for (const ContactMark& m : marks) {
        vertex(m.point);
    }
    glEnd();
    float largest = 0.0f;
    for (const ContactMark& m : marks) {
        largest = std::max(largest, m.impulse);
    }
    glColor3f(1.0f, 0.3f, 0.9f);
    glBegin(GL_LINES);
    for (const ContactMark& m : marks) {
        // Lengths are relative to the strongest contact of this call: impulses 2 and 8 give 0.25
        // and 1. With no positive impulse each share is 0 and the minimum below still keeps the
        // normals at ContactNormalShortest.
        const float share = largest > 0.0f ? m.impulse / largest : 0.0f;
        Vec3 tip;
        vec3Scale(&tip, &m.normal, ContactNormalLength * std::max(ContactNormalShortest, share));
        vec3AddTo(&tip, &m.point);
        vertex(m.point);
        vertex(tip);
    }
    glEnd();
}

void drawBodyAxes(const Simulation& simulation) {
    if (simulation.entries.empty()) {
        return;
    }
    MarkState state;
    const float colours[3][3] = {{1, 0.2f, 0.2f}, {0.2f, 1, 0.2f}, {0.3f, 0.5f, 1}};
    glBegin(GL_LINES);
    for (const BodyEntry& e : simulation.entries) {
        const BodyState& s = *e.body->current;
        for (int axis = 0; axis < 3; ++axis) {
            // Column `axis` of the rotation is that body axis in the world.
            const Vec3 direction{s.rotation[4 * axis], s.rotation[4 * axis + 1],
                                 s.rotation[4 * axis + 2]};
            Vec3 tip;
            vec3Scale(&tip, &direction, BodyAxisLength);
            vec3AddTo(&tip, &s.position);
            glColor3fv(colours[axis]);
            vertex(s.position);
            vertex(tip);
        }
    }
    glEnd();
    glColor3f(1, 1, 1);
    glBegin(GL_POINTS);
    for (const BodyEntry& e : simulation.entries) {
        vertex(e.body->current->position);
    }
    glEnd();
}
