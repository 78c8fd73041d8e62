/*
 * Draws frames into a framebuffer object and copies them out as RGBA bytes. The free functions
 * query the current context, so that sample count and size can be settled before a frame is
 * constructed. The constructor saves the context state, builds the attachments and leaves the
 * framebuffer bound; each frame then takes bind(), the caller's drawing and read(). After a
 * multisampled read() the resolved framebuffer is the bound one, so the next drawing needs bind()
 * first. The destructor issues GL calls too and needs the same context current.
 */
#include "render/offscreen_frame.h"

#include <algorithm>
#include <cstddef>

#include "render/view.h"

int maxPictureSamples() {
    // A failed query writes nothing, so the starting value of 1 remains.
    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return std::max(1, static_cast<int>(samples));
}

// A positive request is passed on unclamped, and offscreenLimit is what refuses one that is too
// high. With 0 and a renderer limit of 2 the result is min(4, 2) = 2.
int pictureSamples(int requested) {
    return requested > 0 ? requested : std::min(DefaultPictureSamples, maxPictureSamples());
}

OffscreenLimit offscreenLimit(int width, int height, int samples) {
    if (epoxy_gl_version() < 30 && !epoxy_has_gl_extension("GL_ARB_framebuffer_object")) {
        return {OffscreenLimit::NoFramebuffers, 0};
    }
    GLint maxSize = 0;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    // The smallest bound holds for both sides: renderbuffers up to 16384 and viewports up to 16384
    // x 8192 give 8192, so a width of 10000 is refused.
    const int limit = std::min(maxSize, std::min(maxViewport[0], maxViewport[1]));
    if (width > limit || height > limit) {
        return {OffscreenLimit::Size, limit};
    }
    if (samples > maxPictureSamples()) {
        return {OffscreenLimit::Samples, maxPictureSamples()};
    }
    return {};
}

OffscreenFrame::OffscreenFrame(int width, int height, int samples)
    : width_(width), height_(height), samples_(std::max(samples, 1)) {
    // Has to come before the first bind, which would overwrite the values the destructor puts
    // back.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &oldDraw_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead_);
    glGetIntegerv(GL_VIEWPORT, oldViewport_);
    glGetFloatv(GL_PROJECTION_MATRIX, oldProjection_);
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    const auto storage = [&](GLenum format) {
        if (samples_ > 1) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, format, width, height);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        }
    };
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    storage(GL_RGBA8);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    storage(GL_DEPTH_COMPONENT24);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // glReadPixels cannot read a multisampled framebuffer, hence this second one. It has no depth
    // because only colour is resolved.
    if (samples_ > 1) {
        glGenFramebuffers(1, &resolved_);
        glGenRenderbuffers(1, &resolvedColour_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolvedColour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, resolved_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolvedColour_);
        complete_ =
            complete_ && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    bind();
}

OffscreenFrame::~OffscreenFrame() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(oldDraw_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(oldRead_));
    glViewport(oldViewport_[0], oldViewport_[1], oldViewport_[2], oldViewport_[3]);
    // glLoadMatrixf acts on the selected matrix, so projection is chosen first; modelview is left
    // selected afterwards.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(oldProjection_);
    glMatrixMode(GL_MODELVIEW);
    glDeleteRenderbuffers(2, renderbuffers_);
    glDeleteFramebuffers(1, &framebuffer_);
    if (resolved_ != 0) {
        glDeleteRenderbuffers(1, &resolvedColour_);
        glDeleteFramebuffers(1, &resolved_);
    }
}

void OffscreenFrame::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    loadProjection(width_, height_);
}

// Both vectors must already hold width * height * 4 bytes, as nothing here resizes them.
void OffscreenFrame::read(std::vector<std::uint8_t>* readBack,
                          std::vector<std::uint8_t>* fileOrder) const {
    if (resolved_ != 0) {
        // Each pixel becomes the mean of its samples; the frame is read from the plain copy.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolved_);
    }
    // Leaves no padding between rows, which the row arithmetic below relies on; an alignment of 8
    // would pad odd widths.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, readBack->data());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int i = 0; i < height_; ++i) {
        // GL returns the bottom row first: with a height of 3, output row 0 is copied from row 2.
        const auto from = readBack->begin() + static_cast<std::ptrdiff_t>((height_ - 1 - i) * row);
        std::copy(from, from + static_cast<std::ptrdiff_t>(row),
                  fileOrder->begin() + static_cast<std::ptrdiff_t>(i * row));
    }
}
