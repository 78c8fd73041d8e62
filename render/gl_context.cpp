#include "render/gl_context.h"

#include "gl/egl_headless_backend.h"

// The inherited fields start at their defaults, whatever the request says; only a format that
// was obtained replaces them.
void GlContext::create(const PixelFormatRequest& request, bool onWindow,
                       const MakeBackend& makeBackend) {
    GlFormat format;
    if (!chooseFormat(describeRequest(request), &format))
        return;
    std::unique_ptr<GlBackend> backend = makeBackend(format);
    if (backend == nullptr)
        return;
    PixelFormatDescriptor actual = describeObtained(backend->obtainedFormat(), onWindow);
    if ((actual.dwFlags & PFD_SUPPORT_OPENGL) == 0)
        return;
    recordObtainedFormat(this, actual);
    // Creating a context does not make it current; users make it current themselves.
    backend->doneCurrent();
    renderContext = std::move(backend);
}

GlContext::GlContext(int width, int height, const PixelFormatRequest& request) {
    create(request, false, [width, height](const GlFormat& format) {
        return createHeadlessBackend(width, height, format);
    });
}

GlContext::~GlContext() = default;

bool GlContext::makeCurrent() {
    if (renderContext == nullptr) {
        if (GlBackend* current = GlBackend::current())
            current->doneCurrent();
        return false;
    }
    return renderContext->makeCurrent();
}

void GlContext::present() {
    if (renderContext != nullptr)
        renderContext->present();
}

bool GlContext::resize(int width, int height) {
    return renderContext != nullptr && renderContext->resize(width, height);
}

int GlContext::width() const {
    return renderContext != nullptr ? renderContext->width() : 0;
}

int GlContext::height() const {
    return renderContext != nullptr ? renderContext->height() : 0;
}
