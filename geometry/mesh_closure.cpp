#include "geometry/mesh_closure.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/vertex_weld.h"

namespace {

// An undirected edge in the high bits, the direction it was walked in bit 0: sorting brings
// every use of one edge together. Corner numbers stay below 2^31 (vertex counts are ints), so
// both ends and the direction fit in 64 bits.
std::uint64_t edgeKey(std::uint32_t from, std::uint32_t to) {
    const std::uint64_t lo = std::min(from, to);
    const std::uint64_t hi = std::max(from, to);
    return (lo << 32 | hi) << 1 | (from < to ? 0u : 1u);
}

// Sorts the keys least significant digit first, 11 bits a pass, leaving out the passes whose
// digit is the same in every key (the high bits of a mesh's corner numbers mostly are). For
// the edges of a big mesh this takes a fraction of a comparison sort's time; small ones are
// sorted as ever.
void sortKeys(std::vector<std::uint64_t>& keys) {
    constexpr std::size_t RadixFrom = 1024;
    if (keys.size() < RadixFrom) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    constexpr int Bits = 11;
    constexpr int Passes = (64 + Bits - 1) / Bits;
    constexpr std::size_t Buckets = std::size_t{1} << Bits;
    auto digit = [](std::uint64_t key, int pass) {
        return static_cast<std::size_t>((key >> (pass * Bits)) & (Buckets - 1));
    };
    std::vector<std::array<std::size_t, Buckets>> counts(Passes);
    for (std::uint64_t key : keys) {
        for (int pass = 0; pass < Passes; ++pass)
            ++counts[pass][digit(key, pass)];
    }
    std::vector<std::uint64_t> spare(keys.size());
    for (int pass = 0; pass < Passes; ++pass) {
        std::array<std::size_t, Buckets>& count = counts[pass];
        if (count[digit(keys[0], pass)] == keys.size())
            continue; // every key has this digit
        std::size_t start = 0;
        for (std::size_t& c : count)
            start += std::exchange(c, start);
        for (std::uint64_t key : keys)
            spare[count[digit(key, pass)]++] = key;
        keys.swap(spare);
    }
}

} // namespace

MeshClosure meshClosure(std::span<const TriangleMesh* const> meshes) {
    const auto numbers = positionNumbers(meshes);
    std::vector<std::uint64_t> edges;
    std::size_t triangles = 0;
    for (const TriangleMesh* mesh : meshes)
        triangles += mesh->triangles.size();
    edges.reserve(3 * triangles);
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const auto& number = numbers[m];
        for (const Triangle& t : meshes[m]->triangles) {
            std::uint32_t c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = number[static_cast<std::size_t>(t.indices[k])];
            // A triangle collapsed onto an edge of its own (a, a, b) stands for no surface:
            // its edge a-b would only be counted against the triangles that really meet there.
            if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0])
                continue;
            for (int k = 0; k < 3; ++k)
                edges.push_back(edgeKey(c[k], c[(k + 1) % 3]));
        }
    }
    sortKeys(edges);

    MeshClosure closure;
    for (std::size_t first = 0; first < edges.size();) {
        std::size_t last = first;
        while (last < edges.size() && edges[last] >> 1 == edges[first] >> 1)
            ++last;
        const std::size_t uses = last - first;
        if (uses == 1)
            ++closure.openEdges;
        else if (uses > 2)
            ++closure.overusedEdges;
        else if ((edges[first] & 1) == (edges[first + 1] & 1))
            ++closure.reversedEdges;
        first = last;
    }
    return closure;
}

MeshClosure meshClosure(const TriangleMesh& mesh) {
    const TriangleMesh* one[] = {&mesh};
    return meshClosure(std::span<const TriangleMesh* const>(one));
}

std::string closureFaultText(const MeshClosure& c) {
    auto counted = [](long long n, const char* what) {
        return std::to_string(n) + ' ' + what + (n == 1 ? "" : "s");
    };
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (c.openEdges > 0)
        add("not closed: " + counted(c.openEdges, "open edge"));
    if (c.overusedEdges > 0)
        add(counted(c.overusedEdges, "edge") + " used by more than two triangles");
    if (c.reversedEdges > 0)
        add("triangles not consistently oriented: " + counted(c.reversedEdges, "reversed edge"));
    return text;
}
