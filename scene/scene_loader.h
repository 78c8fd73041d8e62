#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "render/scene_simulation.h"
#include "syntax/diagnostics.h"

// Builds a ready scene from the scene file at `path` (as the user gave it, relative to the
// working directory): runs its statements in file order, with the image library initialised
// for their textures, and returns the simulation with its light list built, owned by the
// caller. Null when anything counted as an error (a missing or unreadable scene file, or one that
// is no regular file, a syntax error, "parser stack overflow", "Bad nesting", "Unable to read
// geometry", a body that cannot be simulated, a maxTimeStep that is not positive): everything the
// load created is released and the caller's own scene is untouched. Every finding of the load, its
// own and those of the geometry files it read, is appended to `diagnostics` with its file and line;
// warnings (a missing geometry file, a pair statement naming no body yet) do not fail the load.
// Needs the caller's OpenGL context current: body statements compile display lists.
std::unique_ptr<SceneSimulation> loadScene(const std::string& path, Diagnostics& diagnostics);

// What a load starts with before the scene's own statements: the search path (';'-separated
// folders that may name &NAME& references) along which body statements and textures look for
// their files until an inpath statement sets another. Empty: names as written, from the working
// directory. A folder, when given, stands for the working directory: relative folders of an
// inpath statement are taken inside it, and it is searched after them.
struct SceneLoadOptions {
    std::string searchPath;
    std::string folder;
};
std::unique_ptr<SceneSimulation> loadScene(const std::string& path, Diagnostics& diagnostics,
                                           const SceneLoadOptions& options);

// A scene given as its text rather than as a file; `name` stands for the file in diagnostics.
// Otherwise as loadScene.
std::unique_ptr<SceneSimulation> loadSceneText(std::string_view text, const std::string& name,
                                               Diagnostics& diagnostics,
                                               const SceneLoadOptions& options);
