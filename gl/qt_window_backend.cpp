/*
 * Puts an OpenGL context on a window that the caller owns. The factory prepares the window's
 * native surface if there is none yet, creates a context with the same format and returns the
 * backend only after it has been made current once. From then on each present makes the context
 * current again before it swaps, and the format and size are read from Qt at each call instead of
 * being stored.
 */
#include "gl/qt_window_backend.h"

// The dispatcher's header must come before Qt's, which would pull in the system GL header.
#include <epoxy/gl.h>

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

namespace {

// No version is asked for: with a version, some GLX paths hand out a core profile, which lacks
// the fixed-function pipeline and display lists; the default gives the newest compatible one.
QSurfaceFormat surfaceFormat(const GlFormat& wanted) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(wanted.redBits);
    format.setGreenBufferSize(wanted.greenBits);
    format.setBlueBufferSize(wanted.blueBits);
    format.setAlphaBufferSize(wanted.alphaBits);
    format.setDepthBufferSize(wanted.depthBits);
    format.setStencilBufferSize(wanted.stencilBits);
    format.setSwapBehavior(wanted.doubleBuffer ? QSurfaceFormat::DoubleBuffer
                                               : QSurfaceFormat::SingleBuffer);
    return format;
}

class QtWindowBackend : public GlBackend {
  public:
    QtWindowBackend(QWindow* window, std::unique_ptr<QOpenGLContext> context)
        : window_(window), context_(std::move(context)) {}

    // Runs while context_ still exists, as members are destroyed after this body.
    ~QtWindowBackend() override { doneCurrent(); }

    bool makeCurrent() override {
        bool ok = context_->makeCurrent(window_);
        markCurrent(ok);
        return ok;
    }

    void doneCurrent() override {
        // Leaves the context of another backend current if that one has taken over.
        if (QOpenGLContext::currentContext() == context_.get())
            context_->doneCurrent();
        markCurrent(false);
    }

    void present() override {
        if (!makeCurrent())
            return;
        // Swapping a window that is not on screen is undefined; finishing keeps read-back valid.
        if (window_->isExposed())
            context_->swapBuffers(window_);
        else
            glFinish();
    }

    GlFormat obtainedFormat() const override {
        QSurfaceFormat actual = context_->format();
        GlFormat format;
        format.redBits = actual.redBufferSize();
        format.greenBits = actual.greenBufferSize();
        format.blueBits = actual.blueBufferSize();
        format.alphaBits = actual.alphaBufferSize();
        format.depthBits = actual.depthBufferSize();
        format.stencilBits = actual.stencilBufferSize();
        format.accumBits = 0;
        // Only an explicit single buffer counts as one; default and triple buffering are reported
        // as double.
        format.doubleBuffer = actual.swapBehavior() != QSurfaceFormat::SingleBuffer;
        return format;
    }

    int width() const override {
        // Qt gives the size in device-independent units: 800 at a ratio of 1.5 is 1200 pixels.
        // Fractions are cut off, so 801 at 1.25 gives 1001.
        return static_cast<int>(window_->width() * window_->devicePixelRatio());
    }
    int height() const override {
        return static_cast<int>(window_->height() * window_->devicePixelRatio());
    }

  private:
    QWindow* window_;
    std::unique_ptr<QOpenGLContext> context_;
};

} // namespace

std::unique_ptr<GlBackend> createWindowBackend(QWindow* window, const GlFormat& wanted) {
    if (window == nullptr)
        return nullptr;
    QSurfaceFormat format = surfaceFormat(wanted);
    // The surface type and format take effect when the native window is created, so a window that
    // already has a handle keeps what it has.
    if (window->handle() == nullptr) {
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->setFormat(format);
        window->create();
    }
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    // A driver may answer with another profile than the one requested. Core is turned down, while
    // a context that reports no profile, as those before OpenGL 3.2 do, is accepted.
    if (!context->create() || context->format().profile() == QSurfaceFormat::CoreProfile)
        return nullptr;
    auto backend = std::make_unique<QtWindowBackend>(window, std::move(context));
    if (!backend->makeCurrent())
        return nullptr;
    return backend;
}
