#include "app/mesh_scene.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "app/scene_paths.h"
#include "meshfiles/mesh_file_name.h"
#include "meshfiles/mesh_extensions.h"

namespace {

// The bundled floor slab: 20 m square, its top at z = 0.
constexpr float FloorSide = 20.0f;
// The body's lowest point this far above the floor (m), inside the contact tolerance's reach
// neither at start nor in overlap.
constexpr float RestingLift = 0.002f;
// The default light: from the upper right front, white, with a little ambient light.
constexpr const char* DefaultLight = "light(0.2, 0.2, 0.2,  0.85, 0.85, 0.8,  5, -8, 12, 1);";

std::string number(float value) {
    char digits[32];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

} // namespace

MeshPlacement placeOnFloor(const WorldBox& body) {
    MeshPlacement p;
    const float width = std::max(body.max.x - body.min.x, body.max.y - body.min.y);
    p.floorScale = std::max(1.0f, 3.0f * width / FloorSide);
    p.shift = {-(body.min.x + body.max.x) * 0.5f, -(body.min.y + body.max.y) * 0.5f,
               RestingLift - body.min.z};
    return p;
}

std::optional<std::string> meshSceneText(const std::string& path,
                                         const std::optional<MeshPlacement>& placement) {
    const std::filesystem::path file = std::filesystem::absolute(path);
    const std::string folder = file.parent_path().string();
    const std::string name = file.filename().string();
    for (const std::string& part : {folder, name}) {
        if (part.find_first_of("\";&") != std::string::npos) {
            return std::nullopt;
        }
    }
    std::string text = "inpath = \"" + folder +
                       ";&KESTREL_DATA&/geometry;&KESTREL_DATA&/textures\";\n" + DefaultLight +
                       "\n";
    if (placement) {
        const std::string s = number(placement->floorScale);
        text += "{ fixed = true; scale(" + s + ", " + s + ", " + s + "); body(\"floor.geo\"); }\n";
        text += "translate(" + number(placement->shift.x) + ", " + number(placement->shift.y) +
                ", " + number(placement->shift.z) + ");\n";
    }
    text += "body(\"" + name + "\");\n";
    return text;
}

bool isBodyFileName(const std::string& path) {
    if (isSceneFileName(path)) {
        return false; // ours, though the mesh import has a format of that name too
    }
    // isMeshFileName leaves exactly the names ending in .geo, in any case, to geometry files.
    const bool geometry = !std::filesystem::path(path).extension().empty() && !isMeshFileName(path);
    return geometry || meshImportReads(path);
}

std::string bodyFilePatterns() {
    std::string patterns = "*.geo";
    const std::string list = meshImportExtensions();
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string pattern = list.substr(start, end - start);
        if (!pattern.empty() && !isSceneFileName(pattern)) {
            patterns += " " + pattern;
        }
        start = end + 1;
    }
    return patterns;
}
