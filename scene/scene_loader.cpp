#include "scene/scene_loader.h"

#include <new>

#include "files/input_files.h"
#include "geometry/textures.h"
#include "images/pixmill.h"
#include "scene/scene_builder.h"
#include "scene/scene_parser.h"

namespace {

// Keeps the image library initialised for as long as it lives.
struct ImageLibrarySession {
    ImageLibrarySession() : ready(pixmillInit() != 0) {}
    ~ImageLibrarySession() {
        if (ready)
            pixmillShutdown();
    }
    ImageLibrarySession(const ImageLibrarySession&) = delete;
    ImageLibrarySession& operator=(const ImageLibrarySession&) = delete;
    const bool ready;
};

// Runs the statements read from `input`, reported as the file `fileName`.
std::unique_ptr<SceneSimulation> buildScene(SyntaxInput input, const std::string& fileName,
                                            Diagnostics& diagnostics,
                                            const SceneLoadOptions& options) {
    const int errorsBefore = diagnostics.errorCount();
    std::unique_ptr<SceneSimulation> scene;
    {
        const ImageLibrarySession images;
        const SceneTextureBudget textureBudget;
        if (!images.ready) {
            diagnostics.error(fileName, 0, "the image library cannot be initialised");
            return nullptr;
        }
        scene = std::make_unique<SceneSimulation>();
        try {
            // The builder holds the frames and any geometry attached after the last body; both
            // go when it does, before the image library is shut down.
            SceneBuilder builder(*scene, fileName, diagnostics, options.searchPath, options.folder);
            parseScene(input, fileName, builder, diagnostics);
        } catch (const std::bad_alloc&) {
            // Counts and images are held to limits, but memory may run out all the same.
            diagnostics.error(fileName, 0, "out of memory");
        }
    }
    diagnostics.summarizeRepeats();
    if (diagnostics.errorCount() != errorsBefore)
        return nullptr; // the scene goes with everything it owns
    scene->buildLightList();
    return scene;
}

} // namespace

std::unique_ptr<SceneSimulation> loadScene(const std::string& path, Diagnostics& diagnostics) {
    return loadScene(path, diagnostics, SceneLoadOptions{});
}

std::unique_ptr<SceneSimulation> loadScene(const std::string& path, Diagnostics& diagnostics,
                                           const SceneLoadOptions& options) {
    if (path.empty()) {
        diagnostics.error("", 0, "no scene file named (the name is empty)");
        return nullptr;
    }
    std::string found, reason;
    const InputFile file = openInputFile(path, &found, &reason);
    if (!file) {
        diagnostics.error(found.empty() ? path : found, 0,
                          found.empty() ? "no such scene file" : reason);
        return nullptr;
    }
    return buildScene(SyntaxInput::file(file.get()), found, diagnostics, options);
}

std::unique_ptr<SceneSimulation> loadSceneText(std::string_view text, const std::string& name,
                                               Diagnostics& diagnostics,
                                               const SceneLoadOptions& options) {
    return buildScene(SyntaxInput::memory(text), name, diagnostics, options);
}
