#pragma once

#include <mutex>

class GlContext;

// The one off-screen OpenGL context of the process, on EGL's surfaceless platform. Textures are
// kept in one table for every scene, so every scene is loaded, drawn and released in this one
// context. Its "current" mark is process-wide, so only one thread at a time may hold it: a
// ContextUse is that hold.
class ContextUse {
  public:
    // Waits for the context, opening it the first time, and makes it current on this thread.
    ContextUse();
    // Leaves no context current and lets the next thread have it.
    ~ContextUse();
    ContextUse(const ContextUse&) = delete;
    ContextUse& operator=(const ContextUse&) = delete;

    // Null when the platform gives no such context; scenes then load without one and cannot
    // be drawn.
    GlContext* context() const { return context_; }

  private:
    std::unique_lock<std::mutex> hold_;
    GlContext* context_ = nullptr;
};
