/*
 * Finds vertices that coincide by sorting rather than by comparing pairs. Each vertex is copied
 * along with its mesh and index, the copies are sorted by position, and a walk over neighbours
 * hands out numbers that are written back through those two indices. Welding runs the same
 * numbering on one mesh and uses each number as a key to the first vertex that had it.
 */
#include "geometry/vertex_weld.h"

#include <algorithm>

namespace {

struct Corner {
    Vec3 position;
    std::uint32_t mesh;
    std::uint32_t index;
};

bool samePosition(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Compares x, then y, then z. A NaN would break the strict ordering std::sort relies on, hence the
// demand for finite coordinates.
bool positionBefore(const Vec3& a, const Vec3& b) {
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    return a.z < b.z;
}

} // namespace

std::vector<std::vector<std::uint32_t>>
positionNumbers(std::span<const TriangleMesh* const> meshes) {
    std::vector<std::vector<std::uint32_t>> numbers(meshes.size());
    std::size_t total = 0;
    for (const TriangleMesh* mesh : meshes)
        total += mesh->vertices.size();
    std::vector<Corner> corners;
    corners.reserve(total);
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        numbers[m].resize(meshes[m]->vertices.size());
        for (std::size_t i = 0; i < meshes[m]->vertices.size(); ++i)
            corners.push_back({meshes[m]->vertices[i], static_cast<std::uint32_t>(m),
                               static_cast<std::uint32_t>(i)});
    }
    // Sorting, not hashing: equal positions end up side by side in n log n with no table.
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) {
        return positionBefore(a.position, b.position);
    });
    std::uint32_t number = 0;
    for (std::size_t c = 0; c < corners.size(); ++c) {
        // Sorted positions A, A, B get 0, 0, 1, so the numbers run from 0 without gaps.
        if (c > 0 && !samePosition(corners[c].position, corners[c - 1].position))
            ++number;
        numbers[corners[c].mesh][corners[c].index] = number;
    }
    return numbers;
}

void weldVertices(TriangleMesh& mesh) {
    const TriangleMesh* one[] = {&mesh};
    const std::vector<std::uint32_t> number = std::move(positionNumbers(one)[0]);
    constexpr std::uint32_t None = ~std::uint32_t{0};
    // There are never more numbers than vertices, so one slot per vertex is enough.
    std::vector<std::uint32_t> kept(mesh.vertices.size(), None); // new index per number
    std::vector<std::uint32_t> newIndex(mesh.vertices.size());
    std::vector<Vec3> vertices;
    // Numbers 1, 0, 1 keep vertices 0 and 1 and give the new indices 0, 1, 0.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        std::uint32_t& k = kept[number[i]];
        if (k == None) {
            k = static_cast<std::uint32_t>(vertices.size());
            vertices.push_back(mesh.vertices[i]);
        }
        newIndex[i] = k;
    }
    for (Triangle& t : mesh.triangles)
        for (int& c : t.indices)
            c = static_cast<int>(newIndex[static_cast<std::size_t>(c)]);
    mesh.vertices = std::move(vertices);
}
