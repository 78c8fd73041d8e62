/*
 * Refuses a scene only when files were missing and every loaded body is fixed, or none was loaded
 * at all; a single body that can move is enough to accept it.
 */
#include "cli/missing_files.h"

#include "render/scene_simulation.h"
#include "sim/rigid_body.h"

std::string missingFilesProblem(const SceneSimulation& scene, const std::string& sceneName) {
    if (scene.missingFiles == 0) {
        return {};
    }
    for (const BodyEntry& entry : scene.entries) {
        if (!entry.body->fixed()) {
            return {};
        }
    }
    const int n = scene.missingFiles;
    return sceneName + ": no body that can move was loaded, and " + std::to_string(n) +
           (n == 1 ? " file was" : " files were") +
           " not found (see the warnings); --allow-missing goes on all the same";
}
