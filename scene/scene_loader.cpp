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

} // namespace

std::unique_ptr<SceneSimulation> loadScene(const std::string& path, Diagnostics& diagnostics) {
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
    const int errorsBefore = diagnostics.errorCount();
    std::unique_ptr<SceneSimulation> scene;
    {
        const ImageLibrarySession images;
        const SceneTextureBudget textureBudget;
        if (!images.ready) {
            diagnostics.error(*found, 0, "the image library cannot be initialised");
            return nullptr;
        }
        scene = std::make_unique<SceneSimulation>();
        try {
            // The builder holds the frames and any geometry attached after the last body; both
            // go when it does, before the image library is shut down.
            SceneBuilder builder(*scene, *found, diagnostics);
            parseScene(SyntaxInput::file(file.get()), *found, builder, diagnostics);
        } catch (const std::bad_alloc&) {
            // Counts and images are held to limits, but memory may run out all the same.
            diagnostics.error(*found, 0, "out of memory");
        }
    }
    file.reset();
    if (diagnostics.errorCount() != errorsBefore)
        return nullptr; // the scene goes with everything it owns
    scene->buildLightList();
    return scene;
}
