// Fuzz entry point of mesh import: the input's first byte chooses the extension, the rest is
// written to a scratch folder as fuzz.<extension> and loaded as a body's mesh file is, the
// import in its own process. The header checks run here too, where their coverage counts. A
// load succeeds exactly when no error was counted, every finding names the file, and every
// piece it returns is closed over finite coordinates with corners that name its vertices.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "images/pixmill.h"
#include "meshfiles/import_cache.h"
#include "meshfiles/mesh_file_loader.h"
#include "meshfiles/mesh_file_name.h"
#include "meshfiles/mesh_header_checks.h"

namespace {

const char* const Extensions[] = {"stl", "ply", "off", "obj", "gltf", "glb", "dae", "3ds"};

struct Workspace {
    Workspace() {
        folder = std::filesystem::temp_directory_path() /
                 ("kestrel_fuzz_mesh." + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        pixmillInit();
        // Short enough that a hang is judged well inside the fuzzer's own timeout.
        limits = meshImportLimits();
        limits.memoryBytes = std::size_t{1} << 30;
        limits.seconds = 5;
        limits.triangles = 1 << 20;
        limits.vertices = 3 << 20;
    }
    ~Workspace() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    MeshImportLimits limits;
};

void checkPiece(const Geometry& g) {
    for (const Vec3& v : g.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            __builtin_trap();
    for (const Triangle& t : g.triangles)
        for (int i : t.indices)
            if (i < 0 || i >= g.vertexCount())
                __builtin_trap();
    if (g.triangles.size() != g.surfaces.size() || g.triangles.empty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Workspace workspace;
    if (size == 0)
        return 0;
    const std::string file = std::string("fuzz.") + Extensions[data[0] % std::size(Extensions)];
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        __builtin_trap();
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);

    // Every input is the same file rewritten, at times within one tick of the file clock.
    clearImportCache();
    headerCountFault(file, meshExtension(file), workspace.limits);
    Diagnostics diagnostics(nullptr);
    const auto pieces = loadMeshFile(file, diagnostics, workspace.limits);
    if (pieces.empty() != (diagnostics.errorCount() > 0))
        __builtin_trap();
    for (const auto& piece : pieces)
        checkPiece(*piece);
    for (const Diagnostic& d : diagnostics.entries())
        if (d.file != file)
            __builtin_trap();
    return 0;
}
