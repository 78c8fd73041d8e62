#pragma once

#include <functional>

// What the program says, on one line, when there is no display to open its window on.
inline constexpr const char* NoDisplayMessage =
    "kestrel: no display to open the window on; kestrel-cli runs and exports scenes without "
    "one\n";

// Whether a window system is there to be reached, judged from the environment as `env`
// (getenv) reports it: a platform chosen in QT_QPA_PLATFORM other than the X and Wayland ones
// needs no display; those need DISPLAY or WAYLAND_DISPLAY set.
bool windowSystemReachable(const std::function<const char*(const char*)>& env);
