#include "collision/mesh_check.h"

#include <cmath>
#include <string>

namespace kit {
namespace {

std::string pieceFault(const MeshPiece& p) {
    if (p.vertexCount <= 0 || p.vertices == nullptr)
        return "has no vertices";
    if (p.triangleCount <= 0 || p.triangles == nullptr)
        return "has no triangles";
    for (int i = 0; i < 3 * p.vertexCount; ++i) {
        if (!std::isfinite(p.vertices[i]))
            return "vertex " + std::to_string(i / 3) + " is not finite";
    }
    for (int i = 0; i < 3 * p.triangleCount; ++i) {
        int v = p.triangles[i];
        if (v < 0 || v >= p.vertexCount) {
            return "triangle " + std::to_string(i / 3) + " names vertex " + std::to_string(v) +
                   " of " + std::to_string(p.vertexCount);
        }
    }
    return {};
}

} // namespace

std::string meshFault(std::span<const MeshPiece> pieces, std::span<const double> enlargements,
                      bool pieced) {
    if (pieces.empty())
        return "no pieces given";
    if (enlargements.size() < pieces.size())
        return "fewer box enlargements than pieces";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string fault = pieceFault(pieces[i]);
        if (fault.empty() && !(enlargements[i] >= 0.0 && std::isfinite(enlargements[i])))
            fault = "has a box enlargement that is negative or not finite";
        if (!fault.empty())
            return (pieced ? "piece " + std::to_string(i) : std::string("mesh")) + " " + fault;
    }
    return {};
}

} // namespace kit
