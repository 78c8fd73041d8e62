#pragma once

#include <functional>
#include <memory>

#include "gl/gl_backend.h"
#include "render/pixel_format.h"

class QWindow;

// The rendering context of a window, or of an off-screen framebuffer. The inherited fields
// describe the format actually obtained. When the platform cannot satisfy the request,
// `renderContext` is null: makeCurrent then fails, every drawing routine does nothing, and the
// rest of the program keeps working.
class GlContext : public PixelFormatRequest {
  public:
    // A context on the window's surface (Qt); the window is not owned and must outlive it.
    // Defined in kestrel_render_window, so that headless programs link no window system.
    GlContext(QWindow* window, const PixelFormatRequest& request);
    // An off-screen context drawing into a framebuffer of width x height pixels; needs no display.
    GlContext(int width, int height, const PixelFormatRequest& request);
    ~GlContext() override;

    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Every user calls this before its GL calls; false (and nothing current) without a context.
    bool makeCurrent();
    void present();
    // Off-screen contexts only: a new framebuffer size; the viewport is left to the caller.
    bool resize(int width, int height);
    int width() const;
    int height() const;

    std::unique_ptr<GlBackend> renderContext; // null when creation failed
    QWindow* window = nullptr;                // the window drawn into; null off-screen

  private:
    using MakeBackend = std::function<std::unique_ptr<GlBackend>(const GlFormat& format)>;
    void create(const PixelFormatRequest& request, bool onWindow, const MakeBackend& makeBackend);
};
