#include "platform/collision/pair_query.h"

#include <cmath>
#include <limits>

#include <fcl/narrowphase/distance.h>

#include "platform/collision/touching.h"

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
                    const fcl::Vector3d& normal, int triangleFirst, int triangleSecond) {
    PairResult out;
    out.status = PairStatus::Near;
    out.distance = distance;
    store(out.pointFirst, first.toObject(onFirst));
    store(out.pointSecond, second.toObject(onSecond));
    store(out.normal, normal);
    out.pieceFirst = first.pieceOfTriangle(triangleFirst);
    out.pieceSecond = second.pieceOfTriangle(triangleSecond);
    return out;
}

PairResult measurePair(KitObject& first, KitObject& second, double tolerance) {
    // Seeding the minimum just above the tolerance prunes FCL's search there: a far pair costs
    // a fraction of a full distance computation.
    const double seed = std::nextafter(tolerance, std::numeric_limits<double>::infinity());
    fcl::DistanceRequestd request(true);
    fcl::DistanceResultd nearest;
    nearest.min_distance = seed;
    fcl::distance(first.fclObject(), second.fclObject(), request, nearest);
    if (nearest.o1 == nullptr || !(nearest.min_distance < seed))
        return {};
    if (nearest.min_distance <= kTouchingGap)
        return examineTouching(first, second, nearest);
    // FCL 0.7 gives the nearest points in world coordinates. Their direction is the normal;
    // it is good to 1e-7 rad down to gaps of 1e-6.
    const fcl::Vector3d& onFirst = nearest.nearest_points[0];
    const fcl::Vector3d& onSecond = nearest.nearest_points[1];
    return nearPair(first, second, nearest.min_distance, onFirst, onSecond,
                    (onFirst - onSecond).normalized(), nearest.b1, nearest.b2);
}

} // namespace kit
