/*
 * Sets the camera through GL's fixed-function matrices: the projection follows the viewport's
 * shape, the modelview matrix holds the view. The functions taking a context make it current first
 * and return false if that fails; `loadProjection` relies on its caller for that.
 */
#include "render/view.h"

#include <epoxy/gl.h>

#include "render/gl_context.h"

float frustumHalfWidth(int width, int height) {
    if (width <= 0 || height <= 0)
        return FrustumHalfHeight;
    // A viewport of 1600 x 800 gives 0.1 * 1600 / 800 = 0.2.
    return FrustumHalfHeight * static_cast<float>(width) / static_cast<float>(height);
}

void loadProjection(int width, int height) {
    const double halfWidth = frustumHalfWidth(width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-halfWidth, halfWidth, -FrustumHalfHeight, FrustumHalfHeight, FrustumNear,
              FrustumFar);
    glMatrixMode(GL_MODELVIEW);
}

bool setUpView(GlContext* context, const Mat4& viewRotation, const Vec3& viewTranslation) {
    if (context == nullptr || !context->makeCurrent())
        return false;
    // The size comes from GL's own viewport, which can only be queried once the context is
    // current.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    loadProjection(viewport[2], viewport[3]);
    return loadViewTransform(context, viewRotation, viewTranslation);
}

bool loadViewTransform(GlContext* context, const Mat4& viewRotation, const Vec3& viewTranslation) {
    if (context == nullptr || !context->makeCurrent())
        return false;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // GL applies the last multiplied matrix first, so points are rotated about the world origin
    // and then moved.
    glTranslatef(viewTranslation.x, viewTranslation.y, viewTranslation.z);
    glMultMatrixf(viewRotation.m);
    return true;
}

bool applyViewport(GlContext* context, int width, int height) {
    if (context == nullptr || !context->makeCurrent())
        return false;
    glViewport(0, 0, width, height);
    loadProjection(width, height);
    return true;
}
