#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where the main window looks for its first scene, relative to the working directory.
inline constexpr const char* DefaultScenePath = "../../projects/data/scene1.scn";

struct StartupScene {
    std::string path;
    bool named = false;  // given on the command line
    bool exists = false; // false: nothing to load, so a failure is no news to the user
};

// A scene named on the command line is taken as it is. Otherwise the default path, or when
// that does not exist, the first of the bundled scenes that does, so that the program shows
// something when started from the build tree.
StartupScene chooseStartupScene(const std::optional<std::string>& named,
                                const std::vector<std::string>& bundled,
                                const std::function<bool(const std::string&)>& exists);
