/*
 * Decides whether imported meshes bound a solid, and repairs winding and zero-area triangles on
 * the way. A single pass runs from cheap tests to those that rely on them: triangle count, finite
 * coordinates, closure, removal of degenerate triangles, then orientation by signed volume. Meshes
 * that are not closed alone are collected and judged as one group, both for closure and for
 * volume. The pieces are edited in place, and an error count kept across the steps decides the
 * result.
 */
#include "meshfiles/mesh_checks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "geometry/enclosed_volume.h"
#include "geometry/mesh_closure.h"

namespace {

using Group = std::vector<const TriangleMesh*>;

// Holds references to the caller's pieces and diagnostics, so it must not outlive the call that
// creates it.
class Checker {
  public:
    Checker(const std::string& path, std::vector<std::unique_ptr<Geometry>>& pieces,
            Diagnostics& diagnostics)
        : pieces_(pieces), diagnostics_(diagnostics), file_(path) {}

    bool run() {
        long long triangles = 0;
        for (const auto& g : pieces_)
            triangles += g->triangleCount();
        if (triangles == 0) {
            error(nullptr, "no triangles");
            return false;
        }
        for (const auto& g : pieces_) {
            if (!finiteCoordinates(*g))
                error(g.get(), "vertex coordinates that are not finite");
        }
        // Stops only after the loop, so that each mesh with bad coordinates gets its own error.
        // The closure and volume steps then work on finite numbers.
        if (errors_ > 0)
            return false;

        // Meshes closed on their own are solids of their own; the rest must close each other.
        std::vector<Geometry*> open;
        // Holds plain pointers to geometries owned by pieces_, so no piece may be erased while
        // this list is in use.
        for (const auto& g : pieces_) {
            if (g->triangleCount() > 0 && !meshClosure(*g).sound())
                open.push_back(g.get());
        }
        if (!open.empty()) {
            const Group group(open.begin(), open.end());
            const MeshClosure closure = meshClosure(group);
            if (!closure.sound()) {
                // A lone open mesh is named by the label in front; several are named by the list
                // at the end, so the label is left out.
                error(open.size() == 1 ? open.front() : nullptr,
                      closureFaultText(closure) + meshList(open));
                return false;
            }
        }
        // Comes after the closure test, because a flat triangle with three distinct corners can
        // still be what joins its neighbours' edges.
        for (const auto& g : pieces_)
            dropDegenerate(*g);
        // A mesh emptied by the step above has nothing to orient. The geometry itself stays in
        // pieces_ until the end.
        std::erase_if(open, [](const Geometry* g) { return g->triangleCount() == 0; });
        for (const auto& g : pieces_) {
            if (g->triangleCount() > 0 &&
                std::find(open.begin(), open.end(), g.get()) == open.end())
                orient({g.get()});
        }
        // The open meshes are turned together or not at all, since only their joint surface
        // encloses a volume.
        if (!open.empty())
            orient(open);
        // Left until last: it frees geometries that open may have pointed to, and until then
        // several() still counts the emptied meshes when messages are labelled.
        std::erase_if(pieces_, [](const auto& g) { return g->triangleCount() == 0; });
        return errors_ == 0;
    }

  private:
    bool several() const { return pieces_.size() > 1; }

    std::string meshLabel(const Geometry* g) const {
        return several() && g != nullptr ? "mesh \"" + g->meshName + "\": " : "";
    }

    // " (meshes "a", "b")" for a fault found in meshes judged together.
    std::string meshList(const std::vector<Geometry*>& meshes) const {
        if (meshes.size() < 2)
            return "";
        std::string text = " (meshes";
        for (std::size_t i = 0; i < meshes.size(); ++i)
            text += std::string(i == 0 ? " \"" : ", \"") + meshes[i]->meshName + '"';
        return text + ")";
    }

    void error(const Geometry* g, const std::string& message) {
        ++errors_;
        diagnostics_.error(file_, 0, meshLabel(g) + message);
    }

    void warning(const Geometry* g, const std::string& message) {
        diagnostics_.warning(file_, 0, meshLabel(g) + message);
    }

    static bool finiteCoordinates(const Geometry& g) {
        return std::all_of(g.vertices.begin(), g.vertices.end(), [](const Vec3& v) {
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        });
    }

    // Triangles without area have no plane: they add nothing to the solid and would give the
    // mass properties and the collision kit a normal that is not finite.
    void dropDegenerate(Geometry& g) {
        // Compacts triangles and surfaces in step, because entry i of one belongs to entry i of
        // the other. Vertices are left alone, so the indices stay valid.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < g.triangles.size(); ++i) {
            const int* c = g.triangles[i].indices;
            const Vec3& a = g.vertices[static_cast<std::size_t>(c[0])];
            const Vec3& b = g.vertices[static_cast<std::size_t>(c[1])];
            const Vec3& d = g.vertices[static_cast<std::size_t>(c[2])];
            const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
            const double v[3] = {double(d.x) - a.x, double(d.y) - a.y, double(d.z) - a.z};
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                 u[0] * v[1] - u[1] * v[0]};
            // Compared with exact zero, so a thin triangle with any computed area is kept. Corners
            // (0,0,0), (1,0,0), (2,0,0) give edges (1,0,0) and (2,0,0), whose cross product is
            // zero, and are dropped.
            if (n[0] == 0 && n[1] == 0 && n[2] == 0)
                continue;
            g.triangles[kept] = g.triangles[i];
            g.surfaces[kept] = g.surfaces[i];
            ++kept;
        }
        const std::size_t dropped = g.triangles.size() - kept;
        if (dropped == 0)
            return;
        g.triangles.resize(kept);
        g.surfaces.resize(kept);
        warning(&g, std::to_string(dropped) + (dropped == 1 ? " triangle" : " triangles") +
                        " without area dropped");
    }

    // Exporters often get the winding wrong throughout: such a solid is turned outwards.
    void orient(const std::vector<Geometry*>& meshes) {
        const Group group(meshes.begin(), meshes.end());
        // The sign tells the winding: positive means the triangles face outwards, negative
        // inwards.
        const double volume = enclosedVolume(group);
        const Geometry* label = meshes.size() == 1 ? meshes.front() : nullptr;
        if (negligibleVolume(volume, group)) {
            error(label, "encloses no volume" + meshList(meshes));
            return;
        }
        if (volume > 0)
            return;
        for (Geometry* g : meshes) {
            for (std::size_t i = 0; i < g->triangles.size(); ++i) {
                // Exchanging two corners reverses the winding, (0, 1, 2) becoming (0, 2, 1). The
                // texture coordinates are exchanged as well, so that each stays with its corner.
                std::swap(g->triangles[i].indices[1], g->triangles[i].indices[2]);
                TriangleSurface& s = g->surfaces[i];
                std::swap(s.s[1], s.s[2]);
                std::swap(s.t[1], s.t[2]);
            }
        }
        warning(label, "triangles face inwards; turned outwards" + meshList(meshes));
    }

    std::vector<std::unique_ptr<Geometry>>& pieces_;
    Diagnostics& diagnostics_;
    std::string file_;
    int errors_ = 0;
};

} // namespace

bool checkImportedPieces(const std::string& path, std::vector<std::unique_ptr<Geometry>>& pieces,
                         Diagnostics& diagnostics) {
    return Checker(path, pieces, diagnostics).run();
}
