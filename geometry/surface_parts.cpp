/*
 * Splits the combined surface of several meshes into connected parts and measures each one.
 * Vertices first become corner numbers by position, so triangles from different meshes meet
 * wherever their coordinates are equal. One pass over the triangles joins their corners in a
 * union-find. A second pass looks up each triangle's root and adds the triangle to that root's
 * part. The joins must all be done before the second pass, because a later join could change a
 * root already used as a key.
 */
#include "geometry/surface_parts.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

#include "geometry/vertex_weld.h"

namespace {

// Union-find over corner numbers, halving paths as it goes.
struct Corners {
    explicit Corners(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0u); }
    std::uint32_t root(std::uint32_t c) {
        while (parent[c] != c) {
            parent[c] = parent[parent[c]];
            c = parent[c];
        }
        return c;
    }
    void join(std::uint32_t a, std::uint32_t b) {
        a = root(a);
        b = root(b);
        // The smaller number becomes the root, so a parent is never larger than its child and no
        // cycle can form.
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    }
    std::vector<std::uint32_t> parent;
};

} // namespace

std::vector<SurfacePart> surfaceParts(std::span<const TriangleMesh* const> meshes) {
    const auto numbers = positionNumbers(meshes);
    std::uint32_t cornerCount = 0;
    for (const auto& n : numbers) {
        for (std::uint32_t c : n)
            cornerCount = std::max(cornerCount, c + 1);
    }
    Corners corners(cornerCount);
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        for (const Triangle& t : meshes[m]->triangles) {
            const auto& number = numbers[m];
            // Two joins connect all three corners; the edge between corners 1 and 2 follows.
            corners.join(number[static_cast<std::size_t>(t.indices[0])],
                         number[static_cast<std::size_t>(t.indices[1])]);
            corners.join(number[static_cast<std::size_t>(t.indices[0])],
                         number[static_cast<std::size_t>(t.indices[2])]);
        }
    }

    // Volumes are summed about one point of the surface, not the origin, so that a part far
    // from the origin keeps its digits.
    Vec3 origin;
    for (const TriangleMesh* mesh : meshes) {
        if (!mesh->vertices.empty()) {
            origin = mesh->vertices.front();
            break;
        }
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Sums {
        double volume6 = 0.0;
        double lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
    };
    std::vector<int> partOfRoot(cornerCount, -1);
    std::vector<SurfacePart> parts;
    std::vector<Sums> sums;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const TriangleMesh& mesh = *meshes[m];
        for (const Triangle& t : mesh.triangles) {
            const std::uint32_t r =
                corners.root(numbers[m][static_cast<std::size_t>(t.indices[0])]);
            // -1 marks a root without a part yet, so parts are numbered in the order of their
            // first triangle.
            if (partOfRoot[r] < 0) {
                partOfRoot[r] = static_cast<int>(parts.size());
                parts.emplace_back();
                sums.emplace_back();
            }
            const auto p = static_cast<std::size_t>(partOfRoot[r]);
            // Meshes are visited in ascending order, so comparing with the last entry is enough to
            // keep the list sorted and free of duplicates.
            if (parts[p].meshes.empty() || parts[p].meshes.back() != static_cast<int>(m))
                parts[p].meshes.push_back(static_cast<int>(m));
            double v[3][3];
            for (int k = 0; k < 3; ++k) {
                const Vec3& c = mesh.vertices[static_cast<std::size_t>(t.indices[k])];
                const double x[3] = {c.x, c.y, c.z};
                for (int i = 0; i < 3; ++i) {
                    sums[p].lo[i] = std::min(sums[p].lo[i], x[i]);
                    sums[p].hi[i] = std::max(sums[p].hi[i], x[i]);
                }
                v[k][0] = double(c.x) - origin.x;
                v[k][1] = double(c.y) - origin.y;
                v[k][2] = double(c.z) - origin.z;
            }
            // Six times the signed volume of the tetrahedron from origin to the triangle: corners
            // (1,0,0), (0,1,0), (0,0,1) relative to it add 1, which is a volume of 1/6.
            sums[p].volume6 += v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) +
                               v[0][1] * (v[1][2] * v[2][0] - v[1][0] * v[2][2]) +
                               v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
        }
    }
    for (std::size_t p = 0; p < parts.size(); ++p) {
        parts[p].volume = sums[p].volume6 / 6.0;
        for (int i = 0; i < 3; ++i)
            parts[p].extent = std::max(parts[p].extent, sums[p].hi[i] - sums[p].lo[i]);
    }
    return parts;
}
