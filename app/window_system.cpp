#include "app/window_system.h"

#include <string_view>

namespace {

bool set(const char* value) {
    return value != nullptr && *value != '\0';
}

} // namespace

bool windowSystemReachable(const std::function<const char*(const char*)>& env) {
    const char* platform = env("QT_QPA_PLATFORM");
    if (set(platform)) {
        const std::string_view name(platform);
        if (name.rfind("xcb", 0) != 0 && name.rfind("wayland", 0) != 0) {
            return true; // offscreen, vnc, eglfs and the like bring their own
        }
    }
    return set(env("DISPLAY")) || set(env("WAYLAND_DISPLAY"));
}
