#pragma once

#include <functional>
#include <memory>
#include <string>

#include "render/scene_simulation.h"

// The outcome of loading a scene file: the scene, or nothing and the reasons; the findings
// one per line, with file and line where there is one, for a scene that loaded too.
struct SceneLoad {
    std::unique_ptr<SceneSimulation> scene;
    std::string diagnostics;
    int warnings = 0; // findings that did not stop the load
};

// How the main window turns a path into a scene. Called with the window's context current.
using SceneLoader = std::function<SceneLoad(const std::string& path)>;

// Scene files read by the scene loader.
SceneLoad loadSceneFile(const std::string& path);
