#include "scene/body_surface.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "geometry/enclosed_volume.h"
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
        const std::string& name = pieces[i]->fileName;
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

std::string bodySurfaceFault(const GeometryList& pieces, const std::vector<bool>& closedAlone) {
    std::vector<const TriangleMesh*> open;
    for (int i = 0; i < pieces.count(); ++i) {
        const TriangleMesh* piece = pieces[i];
        if (!finiteCorners(*piece))
            return {};
        if (static_cast<std::size_t>(i) >= closedAlone.size() ||
            !closedAlone[static_cast<std::size_t>(i)])
            open.push_back(piece);
    }
    // Pieces closed on their own stay so wherever they are placed (short of a placement that
    // flattens them, which the body's volume check reports); their edges are not matched
    // against any other's, so that pieces may overlap or touch.
    if (!open.empty()) {
        const MeshClosure closure = meshClosure(open);
        if (!closure.sound())
            return closureFaultText(closure);
    }

    // Each part is closed and consistently oriented on its own; the parts must agree. A piece
    // closed alone is judged alone, so that touching the others does not merge their parts.
    std::vector<int> inward, outward;
    auto judge = [&](std::span<const TriangleMesh* const> group, const std::vector<int>& index) {
        for (const SurfacePart& part : surfaceParts(group)) {
            // A part that bounds nothing has no side; the body's volume check judges it.
            const double e = part.extent;
            if (!(std::fabs(part.volume) > kNegligibleVolumeShare * e * e * e))
                continue;
            std::vector<int>& side = part.volume < 0 ? inward : outward;
            for (int m : part.meshes)
                side.push_back(index[static_cast<std::size_t>(m)]);
        }
    };
    std::vector<int> openIndex;
    for (int i = 0; i < pieces.count(); ++i) {
        const TriangleMesh* piece = pieces[i];
        if (std::find(open.begin(), open.end(), piece) != open.end())
            openIndex.push_back(i);
        else
            judge(std::span<const TriangleMesh* const>(&piece, 1), {i});
    }
    judge(open, openIndex);
    if (inward.empty() || outward.empty())
        return {};
    return "pieces disagree about which side is outside: " + subject(fileNames(pieces, inward)) +
           " inwards, " + subject(fileNames(pieces, outward)) + " outwards";
}
