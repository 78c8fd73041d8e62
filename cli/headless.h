#pragma once

#include <memory>
#include <string>

#include "render/gl_context.h"
#include "render/scene_simulation.h"
#include "syntax/diagnostics.h"

// A small off-screen OpenGL context on EGL's surfaceless platform, made current: scenes load
// with their textures and display lists as they do in the window, and nothing needs a display.
// Only the export opens one; the commands that never draw load and step without any context,
// which spares them the driver's start-up and memory. The export draws into framebuffers of its
// own size, so the context's own one stays small. Null when the platform offers no such context.
std::unique_ptr<GlContext> openHeadlessContext();

// What a command says when it has to do without a context.
inline constexpr const char* NoContextMessage =
    "no off-screen OpenGL context (EGL surfaceless) could be made";

// Loads the scene with `context` current, or with none: then textures are read and checked but
// not uploaded and no display lists are compiled, and the findings are the same. Every finding
// goes to `diagnostics` as it is found.
std::unique_ptr<SceneSimulation> loadHeadlessScene(GlContext* context, const std::string& path,
                                                   Diagnostics& diagnostics);

// The scene's display lists belong to the context, and go only with the context current:
// a scene declared after its context is released first, with the context made current here.
struct SceneInContext {
    std::unique_ptr<GlContext> context;
    std::unique_ptr<SceneSimulation> scene;

    SceneInContext() = default;
    SceneInContext(const SceneInContext&) = delete;
    SceneInContext& operator=(const SceneInContext&) = delete;
    ~SceneInContext();
};
