#pragma once

#include <functional>
#include <string>
#include <vector>

// What the program says, on one line, when there is no display to open its window on.
inline constexpr const char* NoDisplayMessage =
    "kestrel: no display to open the window on; kestrel-cli runs and exports scenes without "
    "one\n";

// Whether a window system is there to be reached, judged from the environment as `env`
// (getenv) reports it: a platform chosen in QT_QPA_PLATFORM other than the X and Wayland ones
// needs no display; those need DISPLAY or WAYLAND_DISPLAY set.
bool windowSystemReachable(const std::function<const char*(const char*)>& env);

// The command line without the options Qt itself takes (-geometry 800x600, -platform offscreen,
// -display :1 and the rest), which the application object removes before the program reads
// its own. `display` is set when one of them names the window system to use.
std::vector<std::string> withoutQtOptions(const std::vector<std::string>& arguments, bool* display);
