/*
 * Gives `create` a factory that makes a Qt window backend for the chosen format.
 */
#include "render/gl_context.h"

#include "gl/qt_window_backend.h"

GlContext::GlContext(QWindow* window, const PixelFormatRequest& request) : window(window) {
    create(request, true,
           [window](const GlFormat& format) { return createWindowBackend(window, format); });
}
