/*
 * Draws a scene off screen with OpenGL and hands back its pixels. Checks of size and samples come
 * first, then the shared context is taken, and only then are the renderer's own limits asked. The
 * view is loaded, a frame bound, the projection and lights set, the scene drawn without advancing
 * it and the pixels read back. Problems return as text, and an empty string means the picture was
 * drawn.
 */
#include "python/scene_picture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "python/shared_context.h"
#include "render/frame_export.h"
#include "render/gl_context.h"
#include "render/offscreen_frame.h"
#include "render/scene_simulation.h"
#include "render/view.h"

std::string checkPictureSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return "width and height must be at least 1 pixel, got " + std::to_string(width) + "x" +
               std::to_string(height);
    }
    // Widened before multiplying, because two int sides can have a product beyond int.
    if (width > MaxExportSide || height > MaxExportSide ||
        static_cast<long long>(width) * height > MaxExportPixels) {
        return "a picture of " + std::to_string(width) + "x" + std::to_string(height) +
               " is too large: at most " + std::to_string(MaxExportSide) + " pixels a side and " +
               std::to_string(MaxExportPixels) + " pixels in all";
    }
    return {};
}

namespace {

std::string checkRenderer(int width, int height, int samples) {
    const OffscreenLimit limit = offscreenLimit(width, height, samples);
    switch (limit.refusal) {
    case OffscreenLimit::NoFramebuffers:
        return "this OpenGL renderer has no off-screen framebuffers";
    case OffscreenLimit::Size:
        return "width and height must be at most " + std::to_string(limit.limit) +
               " on this renderer";
    case OffscreenLimit::Samples:
        return "samples must be at most " + std::to_string(limit.limit) +
               " on this renderer, got " + std::to_string(samples);
    case OffscreenLimit::None:
        break;
    }
    return {};
}

// A scene lights only the lights it has: those another scene drawn in this context left on
// would shine into this one, where the export's fresh context has none.
void switchOffLights() {
    // GL guarantees these eight lights, and their constants are consecutive.
    for (GLenum id = GL_LIGHT0; id <= GL_LIGHT7; ++id) {
        glDisable(id);
    }
}

} // namespace

std::string drawScenePicture(SceneSimulation& scene, int width, int height, int samples,
                             const CameraView& view, std::vector<std::uint8_t>* rgba) {
    if (std::string problem = checkPictureSize(width, height); !problem.empty()) {
        return problem;
    }
    if (samples < 0) {
        return "samples must be at least 1 (or 0 for the default), got " + std::to_string(samples);
    }
    // Held until the function returns, so the frame in the inner scope is destroyed while the
    // context is still in use.
    const ContextUse use;
    if (use.context() == nullptr) {
        return "no off-screen OpenGL context (EGL surfaceless) could be made";
    }
    if (std::string problem = checkRenderer(width, height, samples); !problem.empty()) {
        return problem;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    std::vector<std::uint8_t> readBack(bytes);
    // Reached only after the checks above, so a refused size, context or renderer leaves the
    // caller's buffer untouched.
    rgba->assign(bytes, 0);
    // Before the frame is bound: making the context current binds its own framebuffer.
    loadViewTransform(use.context(), view.rotation, view.translation);
    {
        OffscreenFrame frame(width, height, pictureSamples(samples));
        if (!frame.complete()) {
            return "could not make an off-screen buffer of " + std::to_string(width) + "x" +
                   std::to_string(height);
        }
        if (view.halfHeight) {
            // Scaled by the picture's shape to keep pixels square: a half height of 0.3 at 320x240
            // gives 0.3 * 320 / 240 = 0.4.
            const double halfWidth = *view.halfHeight * width / height;
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glFrustum(-halfWidth, halfWidth, -*view.halfHeight, *view.halfHeight, FrustumNear,
                      FrustumFar);
            // Matrix calls after this are meant for the modelview, whose loaded view the
            // projection change has not touched.
            glMatrixMode(GL_MODELVIEW);
        }
        switchOffLights();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The light list under the view (the modelview matrix), then every body: what the
        // export's frames show. An advance by 0 only draws.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        scene.drawView(&view.rotation, view.translation.x, view.translation.y, view.translation.z,
                       0.0f);
        frame.read(&readBack, rgba);
    }
    // Empties the error flags so a later check in this shared context does not find them; the
    // bound ends the loop should glGetError keep reporting an error.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return {};
}
