#include "render/view.h"

#include <epoxy/gl.h>

#include "render/gl_context.h"

bool setUpView(GlContext* context, const Mat4& viewRotation, const Vec3& viewTranslation) {
    if (context == nullptr || !context->makeCurrent())
        return false;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-FrustumHalfWidth, FrustumHalfWidth, -FrustumHalfWidth, FrustumHalfWidth, FrustumNear,
              FrustumFar);
    return loadViewTransform(context, viewRotation, viewTranslation);
}

bool loadViewTransform(GlContext* context, const Mat4& viewRotation, const Vec3& viewTranslation) {
    if (context == nullptr || !context->makeCurrent())
        return false;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(viewTranslation.x, viewTranslation.y, viewTranslation.z);
    glMultMatrixf(viewRotation.m);
    return true;
}

bool applyViewport(GlContext* context, int width, int height) {
    if (context == nullptr || !context->makeCurrent())
        return false;
    glViewport(0, 0, width, height);
    return true;
}
