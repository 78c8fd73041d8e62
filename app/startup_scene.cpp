/*
 * Picks the first scene by asking the supplied exists callback, without touching the file system
 * itself.
 */
#include "app/startup_scene.h"

StartupScene chooseStartupScene(const std::optional<std::string>& named,
                                const std::vector<std::string>& bundled,
                                const std::function<bool(const std::string&)>& exists) {
    if (named) {
        // A missing named file is still returned, with no fallback, so its failure can be
        // reported.
        return {*named, true, exists(*named)};
    }
    if (exists(DefaultScenePath)) {
        return {DefaultScenePath, false, true};
    }
    for (const std::string& path : bundled) {
        if (exists(path)) {
            return {path, false, true};
        }
    }
    return {DefaultScenePath, false, false};
}
