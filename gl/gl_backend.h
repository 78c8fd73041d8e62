#pragma once

// The small interface every OpenGL backend offers the drawing code: make its context current,
// present what was drawn, and tell which framebuffer format it actually got.

// Framebuffer properties, in bits per component. Used both for what a caller wants and for what
// a backend obtained; a backend gives the closest it can, never fails for an unmet size.
struct GlFormat {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 0;
    int accumBits = 0; // neither backend has an accumulation buffer; obtained is always 0
    bool doubleBuffer = true;
};

class GlBackend {
  public:
    virtual ~GlBackend();

    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // Binds the context (and its framebuffer) on the calling thread; false when that failed,
    // and then no context of ours is current.
    virtual bool makeCurrent() = 0;
    // Leaves no context current if this one is.
    virtual void doneCurrent() = 0;
    // Shows what was drawn: a buffer swap on a window, a finish on an off-screen framebuffer.
    virtual void present() = 0;
    virtual GlFormat obtainedFormat() const = 0;
    // Size of the drawable in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Changes the size of an off-screen drawable, keeping its contents undefined; windows follow
    // their own size and refuse. The viewport is left alone.
    virtual bool resize(int width, int height);

    // The backend whose context was last made current through this interface, or null. GL calls
    // are only safe while this is non-null: without a context they may abort in the dispatcher.
    static GlBackend* current() { return current_; }

  protected:
    GlBackend() = default;
    void markCurrent(bool isCurrent);

  private:
    static GlBackend* current_;
};

// True while one of our contexts is current on this thread.
inline bool glContextCurrent() {
    return GlBackend::current() != nullptr;
}
