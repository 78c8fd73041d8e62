/*
 * Answers two questions before the application object exists or reads its options: whether a
 * display can be expected, and which arguments are left once Qt's own are removed.
 */
#include "app/window_system.h"

#include <algorithm>
#include <string_view>

namespace {

// A variable that is present but empty counts as unset.
bool set(const char* value) {
    return value != nullptr && *value != '\0';
}

} // namespace

bool windowSystemReachable(const std::function<const char*(const char*)>& env) {
    const char* platform = env("QT_QPA_PLATFORM");
    if (set(platform)) {
        const std::string_view name(platform);
        // Compares prefixes, so "wayland-egl" and "xcb" with options appended also need a display.
        if (name.rfind("xcb", 0) != 0 && name.rfind("wayland", 0) != 0) {
            return true; // offscreen, vnc, eglfs and the like bring their own
        }
    }
    return set(env("DISPLAY")) || set(env("WAYLAND_DISPLAY"));
}

std::vector<std::string> withoutQtOptions(const std::vector<std::string>& arguments,
                                          bool* display) {
    static const char* const withValue[] = {
        "platform",     "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "qwindowicon",  "qwindowtitle",       "geometry",      "title",  "display",
        "style",        "stylesheet",         "session",       "name",   "visual",
        "qmljsdebugger"};
    static const char* const alone[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    std::vector<std::string> kept;
    *display = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        std::string_view name(a);
        // The program name, plain arguments and a lone "-" are kept unexamined.
        if (i == 0 || name.size() < 2 || name[0] != '-') {
            kept.push_back(a);
            continue;
        }
        // Qt options are matched with one dash or two.
        name.remove_prefix(name.substr(0, 2) == "--" ? 2 : 1);
        const std::string_view bare = name.substr(0, name.find('='));
        const auto is = [bare](const char* option) { return bare == option; };
        if (std::any_of(std::begin(withValue), std::end(withValue), is)) {
            *display = *display || bare == "platform" || bare == "display";
            // No "=" was found, so the next argument is the value: "-geometry 800x600" drops two
            // arguments, "-geometry=800x600" one. As the last argument, the option just ends the
            // loop.
            if (bare.size() == name.size()) {
                ++i; // the value follows as its own argument
            }
            continue;
        }
        // Unknown options stay for the program, as does a bare "--", whose name is empty here.
        if (std::none_of(std::begin(alone), std::end(alone), is)) {
            kept.push_back(a);
        }
    }
    return kept;
}
