#include "python/shared_context.h"

#include <memory>

#include "cli/headless.h"
#include "render/frame_export_rasterizer.h"

namespace {

std::mutex contextLock;

// Opened on first use and kept until the process ends: the textures and display lists of every
// scene loaded live in it.
GlContext* processContext() {
    static bool tried = false;
    static GlContext* context = nullptr;
    if (!tried) {
        tried = true;
        rasterizeOnTheDrawingThread();
        context = openHeadlessContext().release();
    }
    return context;
}

} // namespace

ContextUse::ContextUse() : hold_(contextLock) {
    context_ = processContext();
    if (context_ != nullptr && !context_->makeCurrent()) {
        context_ = nullptr;
    }
}

ContextUse::~ContextUse() {
    if (context_ != nullptr) {
        context_->renderContext->doneCurrent();
    }
}
