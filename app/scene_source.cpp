/*
 * Loads a scene and flattens the findings collected on the way into one text for the caller.
 */
#include "app/scene_source.h"

#include "scene/scene_loader.h"
#include "syntax/diagnostics.h"

SceneLoad loadSceneFile(const std::string& path) {
    Diagnostics diagnostics; // also echoed to the standard error stream as they come
    SceneLoad load;
    load.scene = loadScene(path, diagnostics);
    for (const Diagnostic& d : diagnostics.entries()) {
        load.diagnostics += formatDiagnostic(d) + "\n";
    }
    load.warnings = diagnostics.warningCount();
    // A failed load thus carries some text even when the loader reported no finding.
    if (!load.scene && diagnostics.entries().empty()) {
        load.diagnostics = path + ": the scene could not be loaded\n";
    }
    return load;
}
