#pragma once

#include <memory>

#include "gl/gl_backend.h"

class QWindow;

// An OpenGL compatibility-profile context drawing into a Qt window's surface; present swaps the
// buffers. Needs a QGuiApplication. The window becomes an OpenGL surface with the wanted format,
// so it must not have been shown as another kind of surface before. The window is not owned and
// must outlive the backend. Null when the platform cannot give the window a context.
std::unique_ptr<GlBackend> createWindowBackend(QWindow* window, const GlFormat& wanted);
