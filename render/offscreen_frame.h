#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

// Samples per pixel of exports and saved pictures unless told otherwise: smooth edges at a cost
// the software renderer bears, kept to what the renderer allows.
inline constexpr int DefaultPictureSamples = 4;

// The most samples per pixel this renderer's framebuffers take (at least 1). Needs a current
// context.
int maxPictureSamples();

// The samples to draw with: `requested`, or for 0 DefaultPictureSamples within the renderer's
// limit.
int pictureSamples(int requested);

// What keeps this renderer from an off-screen frame of width x height pixels with `samples` per
// pixel, if anything; `limit` is the most it takes of what is refused. Needs a current context.
struct OffscreenLimit {
    enum Refusal { None, NoFramebuffers, Size, Samples } refusal = None;
    int limit = 0;
};
OffscreenLimit offscreenLimit(int width, int height, int samples);

// A framebuffer object of the export size with colour and depth, so that every pixel of a frame
// is drawn whatever the size of the window the context belongs to. With more than one sample
// per pixel it is multisampled, and read() resolves it into a plain one first; with one it is
// the plain one, drawn into and read directly. Restores the binding, viewport and projection
// it found when it goes.
class OffscreenFrame {
  public:
    OffscreenFrame(int width, int height, int samples = 1);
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
    int samples_;
    GLint oldDraw_ = 0;
    GLint oldRead_ = 0;
    GLint oldViewport_[4] = {0, 0, 0, 0};
    GLfloat oldProjection_[16] = {};
    GLuint framebuffer_ = 0;           // drawn into
    GLuint renderbuffers_[2] = {0, 0}; // its colour and depth
    GLuint resolved_ = 0;              // multisampled: the plain framebuffer read back
    GLuint resolvedColour_ = 0;
    bool complete_ = false;
};
