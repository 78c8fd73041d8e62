#include "collision/model_cache.h"

#include <cstring>

namespace kit {
namespace {

// FNV-1a over the coordinates and corners of every piece, with the counts between them, a
// 64-bit word at a time: a byte at a time was a few percent of loading a big mesh. Values are
// mixed rather than memory, so that pieces read through strides or in single precision hash as
// the same values do. Equal hashes are still checked in full (builtFrom), so a weaker mix
// costs nothing but a rare extra comparison.
std::uint64_t contentHash(std::span<const MeshPiece> pieces) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t word) { h = (h ^ word) * 1099511628211ull; };
    auto bits = [](double v) {
        std::uint64_t word;
        std::memcpy(&word, &v, sizeof word);
        return word;
    };
    auto index = [](int i) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(i)); };
    for (const MeshPiece& p : pieces) {
        mix(index(p.vertexCount) << 32 | index(p.triangleCount));
        for (int i = 0; i < p.vertexCount; ++i) {
            for (int k = 0; k < 3; ++k)
                mix(bits(p.coordinate(i, k)));
        }
        for (int i = 0; i < p.triangleCount; ++i) {
            mix(index(p.corner(i, 0)) << 32 | index(p.corner(i, 1)));
            mix(index(p.corner(i, 2)));
        }
    }
    return h;
}

// Whether the model was built from exactly these pieces: the vertices of each in turn, bit for
// bit, and its triangles with the indices moved past the earlier pieces' vertices.
bool builtFrom(const MeshModel& model, std::span<const MeshPiece> pieces) {
    int vertices = 0, triangles = 0;
    for (const MeshPiece& p : pieces) {
        vertices += p.vertexCount;
        triangles += p.triangleCount;
    }
    if (model.num_vertices != vertices || model.num_tris != triangles)
        return false;
    int vertexBase = 0, triangleBase = 0;
    for (const MeshPiece& p : pieces) {
        for (int i = 0; i < p.vertexCount; ++i) {
            const fcl::Vector3d& v = model.vertices[vertexBase + i];
            for (int k = 0; k < 3; ++k) {
                const double c = p.coordinate(i, k);
                if (std::memcmp(&c, &v[k], sizeof c) != 0)
                    return false;
            }
        }
        for (int i = 0; i < p.triangleCount; ++i) {
            const TriangleCorners& t = model.tri_indices[triangleBase + i];
            for (int k = 0; k < 3; ++k) {
                if (static_cast<int>(t[k]) != p.corner(i, k) + vertexBase)
                    return false;
            }
        }
        vertexBase += p.vertexCount;
        triangleBase += p.triangleCount;
    }
    return true;
}

} // namespace

std::shared_ptr<MeshModel> ModelCache::modelOf(std::span<const MeshPiece> pieces) {
    const std::uint64_t key = contentHash(pieces);
    auto [begin, end] = models_.equal_range(key);
    for (auto it = begin; it != end;) {
        std::shared_ptr<MeshModel> model = it->second.lock();
        if (!model) {
            it = models_.erase(it); // its objects are gone
            continue;
        }
        if (builtFrom(*model, pieces)) {
            ++shared_;
            return model;
        }
        ++it;
    }
    auto model = std::make_shared<MeshModel>(pieces);
    models_.emplace(key, model);
    return model;
}

} // namespace kit
