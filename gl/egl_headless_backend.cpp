/*
 * Sets up an OpenGL context that has no surface and gives it renderbuffers to draw into. The
 * factory takes the shared display, creates a context on it, makes that current and only then
 * builds the framebuffer, because the GL calls in build need a current context. Afterwards
 * makeCurrent binds both context and framebuffer, and present and resize go through it first. The
 * backend owns its context and GL objects but not the display.
 */
#include "gl/egl_headless_backend.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace {

// Every headless context shares the one surfaceless display, initialised on first use and kept
// for the rest of the run: terminating it would take other contexts down with it, and unloads
// the driver, which loses track of its one-time allocations.
EGLDisplay sharedDisplay() {
    // The static initialiser runs once even when several threads arrive together. A failure is
    // remembered too: later calls get EGL_NO_DISPLAY again without another attempt.
    static EGLDisplay display = [] {
        // Resolved by hand: the dispatcher cannot know the EGL version before a display exists.
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(
            eglGetProcAddress("eglGetPlatformDisplay"));
        if (getPlatformDisplay == nullptr)
            return EGL_NO_DISPLAY;
        EGLDisplay found =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (found == EGL_NO_DISPLAY || !eglInitialize(found, nullptr, nullptr))
            return EGL_NO_DISPLAY;
        return found;
    }();
    return display;
}

EGLContext createContext(EGLDisplay display) {
    // The bound API is per-thread state and starts as OpenGL ES, so it has to be set before each
    // creation; otherwise eglCreateContext would make an ES context.
    if (!eglBindAPI(EGL_OPENGL_API))
        return EGL_NO_CONTEXT;
    // The surface type must be named because EGL looks for window configs by default. No colour or
    // depth sizes are asked for, since drawing goes to renderbuffers with formats of their own.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // Matching no config still counts as success in EGL, so the number found is checked as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found < 1)
        return EGL_NO_CONTEXT;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        4,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        5,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) // an older driver: whatever compatibility context it has
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    return context;
}

// Stencil decides first, because it shares a packed buffer with depth: a wish for 32 depth and 8
// stencil bits gives 24 and 8. Without stencil the depth is rounded up to the next format, so 20
// bits become 24. GL_NONE means that no depth buffer is made at all.
GLenum depthFormat(const GlFormat& wanted) {
    if (wanted.stencilBits > 0)
        return GL_DEPTH24_STENCIL8;
    if (wanted.depthBits <= 0)
        return GL_NONE;
    if (wanted.depthBits <= 16)
        return GL_DEPTH_COMPONENT16;
    if (wanted.depthBits <= 24)
        return GL_DEPTH_COMPONENT24;
    return GL_DEPTH_COMPONENT32;
}

class EglHeadlessBackend : public GlBackend {
  public:
    EglHeadlessBackend(EGLDisplay display, EGLContext context, const GlFormat& wanted)
        : display_(display), context_(context), wanted_(wanted) {}

    // The GL names can only be deleted while their context is current. Names that build never
    // reached are still 0, which GL ignores, so a half-built backend can be destroyed as well. The
    // context is released before it is destroyed, since EGL puts off destroying one that is still
    // current.
    ~EglHeadlessBackend() override {
        if (makeCurrent()) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(1, &colour_);
            glDeleteRenderbuffers(1, &depth_);
        }
        doneCurrent();
        eglDestroyContext(display_, context_);
    }

    // Creates the framebuffer at the first size; the context must be current.
    bool build(int width, int height) {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
        if (width < 1 || height < 1 || width > limit || height > limit)
            return false;
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
        // From here on depth_ being 0 is what tells the other methods that there is no depth
        // buffer.
        if (depthFormat(wanted_) != GL_NONE)
            glGenRenderbuffers(1, &depth_);
        if (!allocate(width, height))
            return false;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        if (depth_ != 0) {
            // A packed depth and stencil buffer goes on the combined point, which fills both
            // attachments at once.
            GLenum attachment =
                wanted_.stencilBits > 0 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depth_);
        }
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        // A context without a surface starts with an empty viewport; a window's starts as its
        // client area, and so does ours.
        glViewport(0, 0, width, height);
        // The query reads the bound framebuffer, so it has to come after the attachments are in
        // place.
        obtained_ = queryFormat();
        return true;
    }

    bool makeCurrent() override {
        bool ok = eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
        markCurrent(ok);
        // The first call comes before build, when there is no framebuffer yet. Later calls bind
        // ours again, whatever the drawing code had bound in between.
        if (ok && framebuffer_ != 0)
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return ok;
    }

    void doneCurrent() override {
        // Another backend's context may be current by now, and it must stay so.
        if (eglGetCurrentContext() == context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        markCurrent(false);
    }

    void present() override {
        // There is nothing to swap, so presenting means waiting until the drawing commands have
        // completed.
        if (makeCurrent())
            glFinish();
    }

    GlFormat obtainedFormat() const override { return obtained_; }
    int width() const override { return width_; }
    int height() const override { return height_; }

    bool resize(int width, int height) override {
        if (!makeCurrent())
            return false;
        GLint limit = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
        // Checked before any storage is touched, so a refused size leaves the present image as it
        // was.
        if (width < 1 || height < 1 || width > limit || height > limit)
            return false;
        return allocate(width, height);
    }

  private:
    // Gives the existing renderbuffers new storage under the same names, so they stay attached to
    // the framebuffer and resize need not attach them again. The recorded size changes only once
    // GL has reported no error.
    bool allocate(int width, int height) {
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, wanted_.alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width,
                              height);
        if (depth_ != 0) {
            glBindRenderbuffer(GL_RENDERBUFFER, depth_);
            glRenderbufferStorage(GL_RENDERBUFFER, depthFormat(wanted_), width, height);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        if (glGetError() != GL_NO_ERROR)
            return false;
        width_ = width;
        height_ = height;
        return true;
    }

    GlFormat queryFormat() const {
        auto size = [](GLenum attachment, GLenum property) {
            GLint bits = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, property, &bits);
            return static_cast<int>(bits);
        };
        GlFormat format;
        format.redBits = size(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
        format.greenBits = size(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
        format.blueBits = size(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE);
        format.alphaBits = size(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
        // Asking for the size of an attachment that is not there is a GL error, so a missing
        // buffer is answered with 0 directly.
        format.depthBits =
            depth_ == 0 ? 0 : size(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
        format.stencilBits = wanted_.stencilBits > 0 ? size(GL_STENCIL_ATTACHMENT,
                                                            GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE)
                                                     : 0;
        format.accumBits = 0;
        format.doubleBuffer = false; // one off-screen colour buffer
        return format;
    }

    EGLDisplay display_;
    EGLContext context_;
    GlFormat wanted_;
    // Filled once by build; resize allocates with the same formats, so it is not queried again.
    GlFormat obtained_;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace

std::unique_ptr<GlBackend> createHeadlessBackend(int width, int height, const GlFormat& wanted) {
    // The lower bound is tested before any EGL work; the upper one is a GL limit and waits for
    // build.
    if (width < 1 || height < 1)
        return nullptr;
    EGLDisplay display = sharedDisplay();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    EGLContext context = createContext(display);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    auto backend = std::make_unique<EglHeadlessBackend>(display, context, wanted);
    if (!backend->makeCurrent() || !backend->build(width, height))
        return nullptr; // the destructor gives the context back
    return backend;
}
