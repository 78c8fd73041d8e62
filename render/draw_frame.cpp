/*
 * Builds one frame around drawView, which moves the scene on as well as drawing it. The GL calls
 * here depend on a context having become current, while drawView runs whenever there is a
 * simulation. The marks follow the bodies, and presenting comes last, once the picture is
 * complete.
 */
#include "render/draw_frame.h"

#include <epoxy/gl.h>

#include "render/gl_context.h"
#include "render/ground_grid.h"
#include "render/scene_simulation.h"
#include "render/selection_outline.h"

namespace {

// Stops at the first piece that is not hidden; a body without pieces counts as hidden.
bool allHidden(const SceneSimulation& simulation, const RigidBody& body) {
    for (const auto& piece : *body.pieces) {
        if (simulation.hiddenPieces.count(piece.get()) == 0)
            return false;
    }
    return true;
}

} // namespace

void drawFrame(GlContext* context, SceneSimulation* simulation, const Mat4& viewRotation,
               const Vec3& viewTranslation, float step) {
    drawFrame(context, simulation, viewRotation, viewTranslation, step, ViewOverlays{});
}

void drawFrame(GlContext* context, SceneSimulation* simulation, const Mat4& viewRotation,
               const Vec3& viewTranslation, float step, const ViewOverlays& overlays,
               bool present) {
    const bool drawing = context != nullptr && context->makeCurrent();
    if (drawing) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (simulation != nullptr) {
        if (drawing) {
            // drawView leaves the view in the modelview matrix, so the caller's matrix is saved
            // here and restored after the marks.
            glPushMatrix();
            glPolygonMode(GL_FRONT_AND_BACK, overlays.wireframe ? GL_LINE : GL_FILL);
        }
        simulation->drawView(&viewRotation, viewTranslation.x, viewTranslation.y, viewTranslation.z,
                             step);
        if (drawing) {
            // Filled polygons again before the marks, so wireframe neither reaches them nor
            // outlasts the frame.
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            // The modelview matrix is the view again: the marks are placed in the world.
            if (overlays.ground && overlays.grid)
                drawGroundGrid(*overlays.ground);
            if (overlays.ground && overlays.shadows)
                simulation->shadowMap.draw(*simulation, *overlays.ground, simulation->hiddenPieces);
            // The range test must come first, because selected indexes entries; -1 draws no
            // outline.
            if (overlays.selected >= 0 && overlays.selected < simulation->bodyCount() &&
                !allHidden(*simulation, *simulation->entries[overlays.selected].body))
                drawSelectionOutline(*simulation->entries[overlays.selected].body);
            if (overlays.contacts)
                drawContactMarks(contactSnapshot(*simulation->contactModel));
            if (overlays.axes)
                drawBodyAxes(*simulation);
            glPopMatrix();
        }
    }
    if (drawing && present)
        context->present();
}
