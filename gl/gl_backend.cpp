/*
 * Keeps one static pointer to the current backend, which only that backend's own release or
 * destruction clears.
 */
#include "gl/gl_backend.h"

GlBackend* GlBackend::current_ = nullptr;

GlBackend::~GlBackend() {
    if (current_ == this)
        current_ = nullptr;
}

bool GlBackend::resize(int, int) {
    return false;
}

void GlBackend::markCurrent(bool isCurrent) {
    if (isCurrent)
        current_ = this;
    else if (current_ == this)
        current_ = nullptr;
}
