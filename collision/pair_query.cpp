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
                       SearchBuffers* buffers, bool describeOverlap) {
    // Looking no farther than the tolerance keeps far pairs cheap.
    const std::vector<TrianglePair>& nearest = nearestTriangles(first, second, tolerance, buffers);
    if (nearest.empty())
        return {};
    return describePair(first, second, nearest, describeOverlap);
}

} // namespace kit
