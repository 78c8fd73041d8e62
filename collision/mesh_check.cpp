/*
 * Looks through mesh pieces in order and words the first fault found, so that a bad set can be
 * turned down before a model is built from it. Counts, pointers and strides are tested first,
 * because the loops over vertices and triangles read through them.
 */
#include "collision/mesh_check.h"

#include <cmath>
#include <string>

namespace kit {
namespace {

std::string pieceFault(const MeshPiece& p) {
    if (p.vertexCount <= 0 || !p.hasVertices())
        return "has no vertices";
    if (p.vertices != nullptr && p.floatVertices != nullptr)
        return "has vertices in both precisions";
    // Strides count values, not bytes: 3 is tightly packed, more skips extra values.
    if (p.vertexStride < 3 || p.triangleStride < 3)
        return "has a stride shorter than a vertex or a triangle";
    if (p.triangleCount <= 0 || p.triangles == nullptr)
        return "has no triangles";
    for (int i = 0; i < p.vertexCount; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(p.coordinate(i, k)))
                return "vertex " + std::to_string(i) + " is not finite";
        }
    }
    for (int i = 0; i < p.triangleCount; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int v = p.corner(i, k);
            // Indices are local to the piece: with 8 vertices, 0 to 7 pass, while 8 and -1 are
            // faults.
            if (v < 0 || v >= p.vertexCount) {
                return "triangle " + std::to_string(i) + " names vertex " + std::to_string(v) +
                       " of " + std::to_string(p.vertexCount);
            }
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
        // Negating the comparison catches NaN too, since NaN >= 0.0 is false.
        if (fault.empty() && !(enlargements[i] >= 0.0 && std::isfinite(enlargements[i])))
            fault = "has a box enlargement that is negative or not finite";
        if (!fault.empty())
            return (pieced ? "piece " + std::to_string(i) : std::string("mesh")) + " " + fault;
    }
    return {};
}

} // namespace kit
