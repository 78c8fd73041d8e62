#include "scene/body_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/mesh_closure.h"
#include "geometry/surface_parts.h"

namespace {

bool finiteCorners(const TriangleMesh& mesh) {
    return std::all_of(mesh.vertices.begin(), mesh.vertices.end(), [](const Vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    });
}

// The files of the pieces `which` names, each once, in piece order.
std::vector<std::string> fileNames(const GeometryList& pieces, std::vector<int> which) {
    std::sort(which.begin(), which.end());
    std::vector<std::string> names;
    for (int i : which) {
        const std::string& name = pieces[static_cast<std::size_t>(i)]->fileName;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// "\"a.geo\" faces" or "\"a.geo\", \"b.geo\" and \"c.geo\" face".
std::string subject(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + ('"' + names[i] + '"');
    return text + (names.size() == 1 ? " faces" : " face");
}

} // namespace

bool closedAlone(const TriangleMesh& mesh) {
    return finiteCorners(mesh) && meshClosure(mesh).sound();
}

std::string bodySurfaceFault(const GeometryList& pieces, bool someOpenAlone) {
    std::vector<const TriangleMesh*> meshes;
    for (const auto& piece : pieces) {
        if (!finiteCorners(*piece))
            return {};
        meshes.push_back(piece.get());
    }
    // Pieces closed on their own stay so wherever they are placed (short of a placement that
    // flattens them, which the body's volume check reports); their edges are not matched
    // against each other's, so that pieces may overlap.
    if (someOpenAlone) {
        const MeshClosure closure = meshClosure(meshes);
        if (!closure.sound())
            return closureFaultText(closure);
    }

    // Each part is closed and consistently oriented on its own; the parts must agree.
    std::vector<int> inward, outward;
    for (const SurfacePart& part : surfaceParts(meshes)) {
        // A part that bounds nothing has no side; the body's volume check judges it.
        if (!(std::fabs(part.volume) > 1e-9 * part.extent * part.extent * part.extent))
            continue;
        std::vector<int>& side = part.volume < 0 ? inward : outward;
        side.insert(side.end(), part.meshes.begin(), part.meshes.end());
    }
    if (inward.empty() || outward.empty())
        return {};
    return "pieces disagree about which side is outside: " + subject(fileNames(pieces, inward)) +
           " inwards, " + subject(fileNames(pieces, outward)) + " outwards";
}
