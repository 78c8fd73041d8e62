#include "render/draw_frame.h"

#include <epoxy/gl.h>

#include "render/gl_context.h"
#include "render/scene_simulation.h"

void drawFrame(GlContext* context, SceneSimulation* simulation, const Mat4& viewRotation,
               const Vec3& viewTranslation, float step) {
    const bool drawing = context != nullptr && context->makeCurrent();
    if (drawing) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (simulation != nullptr) {
        if (drawing)
            glPushMatrix();
        simulation->drawView(&viewRotation, viewTranslation.x, viewTranslation.y, viewTranslation.z,
                             step);
        if (drawing)
            glPopMatrix();
    }
    if (drawing)
        context->present();
}
