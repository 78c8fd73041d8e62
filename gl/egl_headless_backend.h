#pragma once

#include <memory>

#include "gl/gl_backend.h"

// An OpenGL 4.5 compatibility-profile context on Mesa's surfaceless EGL platform, drawing into a
// framebuffer object of its own size: needs no display, so tests and batch export run anywhere.
// Null when the platform offers no such context or the size is not positive and within the
// renderer's limits.
std::unique_ptr<GlBackend> createHeadlessBackend(int width, int height, const GlFormat& wanted);
