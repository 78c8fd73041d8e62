#include "collision/model_cache.h"

#include <cstring>

namespace kit {
namespace {

// FNV-1a over the data of every piece, with the counts between them, taken eight bytes at a
// time: a byte at a time was a few percent of loading a big mesh. Equal hashes are still
// checked in full (builtFrom), so a weaker mix costs nothing but a rare extra comparison.
std::uint64_t contentHash(std::span<const MeshPiece> pieces) {
    std::uint64_t h = 1469598103934665603ull;
    auto mixWord = [&h](std::uint64_t word) { h = (h ^ word) * 1099511628211ull; };
    auto mix = [&](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            mixWord(word);
        }
        for (; i < size; ++i)
            mixWord(bytes[i]);
    };
    for (const MeshPiece& p : pieces) {
        mix(&p.vertexCount, sizeof p.vertexCount);
        mix(&p.triangleCount, sizeof p.triangleCount);
        mix(p.vertices, sizeof(double) * 3 * p.vertexCount);
        mix(p.triangles, sizeof(int) * 3 * p.triangleCount);
    }
    return h;
}

// Whether the model was built from exactly these pieces: the vertices of each in turn, and
// its triangles with the indices moved past the earlier pieces' vertices.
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
            if (std::memcmp(p.vertices + 3 * i, model.vertices[vertexBase + i].data(),
                            3 * sizeof(double)) != 0)
                return false;
        }
        for (int i = 0; i < p.triangleCount; ++i) {
            const fcl::Triangle& t = model.tri_indices[triangleBase + i];
            for (int k = 0; k < 3; ++k) {
                if (static_cast<int>(t[k]) != p.triangles[3 * i + k] + vertexBase)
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
