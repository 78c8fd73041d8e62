#include "collision/pair_query.h"

#include "collision/contact_evidence.h"
#include "collision/triangle_pairs.h"

namespace kit {
namespace {

void store(double out[3], const fcl::Vector3d& v) {
    out[0] = v.x();
    out[1] = v.y();
    out[2] = v.z();
}

} // namespace

PairResult nearPair(const KitObject& first, const KitObject& second, double distance,
                    const fcl::Vector3d& onFirst, const fcl::Vector3d& onSecond,
                    const fcl::Vector3d& normal, int triangleFirst, int triangleSecond,
                    bool touching) {
    // Depth and support keep their defaults, 0 and no corners; a caller that has a support region
    // must add it to the returned result.
    PairResult out;
    out.status = PairStatus::Near;
    out.touching = touching;
    out.distance = distance;
    store(out.pointFirst, first.toObject(onFirst));
    store(out.pointSecond, second.toObject(onSecond));
    store(out.normal, normal);
    out.pieceFirst = first.pieceOfTriangle(triangleFirst);
    out.pieceSecond = second.pieceOfTriangle(triangleSecond);
    return out;
}

PairResult measurePair(KitObject& first, KitObject& second, double tolerance,
                       const NarrowLimits& limits, SearchBuffers* buffers, bool describeOverlap) {
    // A caller that only needs to know of an overlap has its answer at the first pair of
    // triangles that shows one, when the pieces it names are those of any pair: objects of
    // one piece each.
    const auto onePiece = [](const KitObject& o) {
        return o.triangleCount() > 0 &&
               o.pieceOfTriangle(0) == o.pieceOfTriangle(o.triangleCount() - 1);
    };
    bool ended = false;
    // Looking no farther than the tolerance keeps far pairs cheap.
    const std::vector<TrianglePair>& nearest = nearestTriangles(
        first, second, tolerance, limits, buffers,
        !describeOverlap && onePiece(first) && onePiece(second) ? &showsOverlap : nullptr, &ended);
    if (nearest.empty())
        return {};
    if (ended) {
        PairResult out;
        out.status = PairStatus::Overlapping;
        out.pieceFirst = first.pieceOfTriangle(nearest.front().first);
        out.pieceSecond = second.pieceOfTriangle(nearest.front().second);
        return out;
    }
    return describePair(first, second, nearest, limits, describeOverlap);
}

} // namespace kit
