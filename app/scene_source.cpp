#include "app/scene_source.h"

#include <new>

#include "scene/scene_loader.h"
#include "syntax/diagnostics.h"

SceneLoad loadSceneFile(const std::string& path) {
    Diagnostics diagnostics; // also echoed to the standard error stream as they come
    SceneLoad load;
    try {
        load.scene = loadScene(path, diagnostics);
    } catch (const std::bad_alloc&) {
        // The window keeps the scene it shows; this one is reported as not loaded.
        load.scene.reset();
        diagnostics.error(path, 0, "out of memory while loading");
    }
    for (const Diagnostic& d : diagnostics.entries()) {
        load.diagnostics += formatDiagnostic(d) + "\n";
    }
    load.warnings = diagnostics.warningCount();
    if (!load.scene && diagnostics.entries().empty()) {
        load.diagnostics = path + ": the scene could not be loaded\n";
    }
    return load;
}
