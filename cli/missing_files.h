#pragma once

#include <string>

class SceneSimulation;

// Empty when the loaded scene can be worked with; otherwise why not: it has no body that can
// move, and statements were skipped because their files were not found, so that whatever the
// command did would be about an empty or frozen scene. --allow-missing skips this check.
std::string missingFilesProblem(const SceneSimulation& scene, const std::string& sceneName);
