/*
 * Opens the small off-screen context, loads scenes with or without one, and releases both in the
 * right order.
 */
#include "cli/headless.h"

#include "scene/scene_loader.h"

namespace {

// Nothing is drawn into the context's own framebuffer that anyone reads.
constexpr int ContextSide = 16; // pixels

} // namespace

std::unique_ptr<GlContext> openHeadlessContext() {
    auto context = std::make_unique<GlContext>(ContextSide, ContextSide, PixelFormatRequest());
    // The constructor can leave renderContext null, so an object alone does not prove success.
    if (context->renderContext == nullptr || !context->makeCurrent()) {
        return nullptr;
    }
    return context;
}

std::unique_ptr<SceneSimulation> loadHeadlessScene(GlContext* context, const std::string& path,
                                                   Diagnostics& diagnostics) {
    if (context != nullptr) {
        context->makeCurrent();
    }
    return loadScene(path, diagnostics);
}

SceneInContext::~SceneInContext() {
    if (context != nullptr) {
        context->makeCurrent();
    }
    // Freed while the context is current; the context member itself is destroyed after this body.
    scene.reset();
}
