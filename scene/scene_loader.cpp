#include "scene/scene_loader.h"

#include <cstdio>
#include <new>
#include <optional>

#include "files/find_file.h"
#include "files/input_files.h"
#include "files/regular_file.h"
#include "geometry/textures.h"
#include "images/pixmill.h"
#include "scene/scene_builder.h"
#include "scene/scene_parser.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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
    const std::optional<std::string> found = findFile(path, nullptr, nullptr);
    if (!found) {
        diagnostics.error(path, 0, "no such scene file");
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<std::FILE, FileCloser> file(openRegularFile(*found, reason));
    if (!file) {
        diagnostics.error(*found, 0, reason);
        return nullptr;
    }
    noteInputFile(*found); // no output of the run may be written over it
    return buildScene(SyntaxInput::file(file.get()), *found, diagnostics, options);
}

std::unique_ptr<SceneSimulation> loadSceneText(std::string_view text, const std::string& name,
                                               Diagnostics& diagnostics,
                                               const SceneLoadOptions& options) {
    return buildScene(SyntaxInput::memory(text), name, diagnostics, options);
}
