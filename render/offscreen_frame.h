#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

// A framebuffer object of the export size with colour and depth, so that every pixel of a frame
// is drawn whatever the size of the window the context belongs to. Restores the binding,
// viewport and projection it found when it goes.
class OffscreenFrame {
  public:
    OffscreenFrame(int width, int height);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    bool complete() const { return complete_; }

    // Binding, viewport and projection are context state that event processing between
    // frames could change, so every frame sets them again.
    void bind() const;

    // The picture in file order: the top row first.
    void read(std::vector<std::uint8_t>* readBack, std::vector<std::uint8_t>* fileOrder) const;

  private:
    int width_;
    int height_;
    GLint oldDraw_ = 0;
    GLint oldRead_ = 0;
    GLint oldViewport_[4] = {0, 0, 0, 0};
    GLfloat oldProjection_[16] = {};
    GLuint framebuffer_ = 0;
    GLuint renderbuffers_[2] = {0, 0};
    bool complete_ = false;
};
