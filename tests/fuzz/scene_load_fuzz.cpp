// Fuzz entry point of scene loading: the input holds a scene file, a geometry file and an
// image, separated by lines of "----", written to a scratch folder as fuzz.scn, a.geo and
// t.png. The scene is loaded as the command-line tool loads it, in an off-screen context. A
// load succeeds exactly when no error was counted, every finding names a file, and every
// body it returns is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include <epoxy/gl.h>

#include "cli/headless.h"
#include "geometry/textures.h"
#include "images/pixmill.h"
#include "scene/scene_loader.h"

namespace {

void writeFile(const char* name, std::string_view bytes) {
    std::FILE* file = std::fopen(name, "wb");
    if (!file)
        __builtin_trap();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Cuts the next part off `rest`: everything up to the next separator line.
std::string_view nextPart(std::string_view& rest) {
    static constexpr std::string_view separator = "\n----\n";
    std::size_t at = rest.find(separator);
    std::string_view part = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view{} : rest.substr(at + separator.size());
    return part;
}

bool finite(float v) {
    return std::isfinite(v);
}

void checkBody(const RigidBody& body) {
    const BodyState& s = *body.current;
    bool ok = finite(body.mass) && body.mass >= 0 && finite(body.inverseMass) &&
              mat4Finite(body.inertia) && mat4Finite(body.inverseInertia) &&
              vec3Finite(s.position) && vec3Finite(s.velocity) && vec3Finite(s.angularVelocity) &&
              vec3Finite(s.linearMomentum) && vec3Finite(s.angularMomentum) &&
              mat4Finite(s.rotation);
    for (float q : s.orientation)
        ok = ok && finite(q);
    if (!ok)
        __builtin_trap();
}

struct Workspace {
    Workspace() {
        folder = std::filesystem::temp_directory_path() /
                 ("kestrel_fuzz_scene." + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        context = openHeadlessContext();
    }
    ~Workspace() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::unique_ptr<GlContext> context;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Workspace workspace;
    if (!workspace.context)
        return 0;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    writeFile("fuzz.scn", nextPart(rest));
    writeFile("a.geo", nextPart(rest));
    writeFile("t.png", rest);

    Diagnostics diagnostics(nullptr);
    {
        SceneInContext loaded;
        loaded.scene = loadHeadlessScene(workspace.context.get(), "fuzz.scn", diagnostics);
        if ((loaded.scene != nullptr) != (diagnostics.errorCount() == 0))
            __builtin_trap();
        if (loaded.scene)
            for (const BodyEntry& entry : loaded.scene->entries)
                checkBody(*entry.body);
    }
    for (const Diagnostic& d : diagnostics.entries())
        if (d.file.empty() || d.line < 0)
            __builtin_trap();

    // Textures are kept for the whole run by name; each input brings its own image.
    workspace.context->makeCurrent();
    for (const TextureEntry& entry : textureTable.entries)
        glDeleteTextures(1, &entry.texture);
    textureTable.entries.clear();
    return 0;
}
