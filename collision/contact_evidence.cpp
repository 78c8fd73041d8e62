#include "collision/contact_evidence.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "collision/feature_contact.h"
#include "collision/polygon_clip.h"
#include "collision/support_region.h"
#include "collision/triangle_crossing.h"

namespace kit {
namespace {

fcl::Vector3d faceNormal(const fcl::Vector3d t[3]) {
    return (t[1] - t[0]).cross(t[2] - t[0]).normalized();
}

// The corners among `corners` that lie in the slab [bottom, top] along n, without repeats.
std::vector<fcl::Vector3d> inSlab(const std::vector<fcl::Vector3d>& corners, const fcl::Vector3d& n,
                                  double bottom, double top) {
    std::vector<fcl::Vector3d> in;
    for (const fcl::Vector3d& p : corners) {
        const double h = n.dot(p);
        if (h >= bottom && h <= top)
            in.push_back(p);
    }
    auto before = [](const fcl::Vector3d& a, const fcl::Vector3d& b) {
        return std::lexicographical_compare(a.data(), a.data() + 3, b.data(), b.data() + 3);
    };
    std::sort(in.begin(), in.end(), before);
    in.erase(std::unique(in.begin(), in.end()), in.end());
    return in;
}

double spread(const std::vector<fcl::Vector3d>& points) {
    if (points.empty())
        return std::numeric_limits<double>::infinity();
    fcl::Vector3d lo = points.front(), hi = points.front();
    for (const fcl::Vector3d& p : points) {
        lo = lo.cwiseMin(p);
        hi = hi.cwiseMax(p);
    }
    return (hi - lo).norm();
}

// Overlapping objects, described by the triangles where they cross. The normal is the one
// among the crossing faces' normals (the second's outward, the first's inward) along which the
// crossing parts reach least into each other, and that reach is the depth. The point is the
// middle of the corners that reach into the other object along it, of whichever object's are
// the tighter group (a cube sunk into a floor: the cube's lower corners, not the floor's far
// ones), moved half way into the depth. The crossing triangles alone, not whole meshes, keep
// the far parts of a large or hollow mesh from counting; the triangle pairs' own nearest
// points mean nothing for triangles that cross.
PairResult overlapping(KitObject& first, KitObject& second,
                       const std::vector<TrianglePair>& nearest) {
    PairResult out;
    out.status = PairStatus::Overlapping;
    std::vector<fcl::Vector3d> cornersFirst, cornersSecond, axes;
    for (const TrianglePair& t : nearest) {
        fcl::Vector3d a[3], b[3];
        first.worldTriangle(t.first, a);
        second.worldTriangle(t.second, b);
        cornersFirst.insert(cornersFirst.end(), a, a + 3);
        cornersSecond.insert(cornersSecond.end(), b, b + 3);
        axes.push_back(faceNormal(b));
        axes.push_back(-faceNormal(a));
    }
    double least = std::numeric_limits<double>::infinity(), top = 0.0, bottom = 0.0;
    fcl::Vector3d normal(0, 0, 1);
    for (const fcl::Vector3d& n : axes) {
        if (!(n.squaredNorm() > 0.5))
            continue; // a degenerate triangle has no normal
        double high = -std::numeric_limits<double>::infinity();
        double low = std::numeric_limits<double>::infinity();
        for (const fcl::Vector3d& b : cornersSecond)
            high = std::max(high, n.dot(b));
        for (const fcl::Vector3d& a : cornersFirst)
            low = std::min(low, n.dot(a));
        if (high - low < least) {
            least = high - low;
            normal = n;
            top = high;
            bottom = low;
        }
    }
    out.depth = std::isfinite(least) ? std::max(least, 0.0) : 0.0;
    const std::vector<fcl::Vector3d> reachFirst = inSlab(cornersFirst, normal, bottom, top);
    const std::vector<fcl::Vector3d> reachSecond = inSlab(cornersSecond, normal, bottom, top);
    const std::vector<fcl::Vector3d>& group =
        spread(reachFirst) <= spread(reachSecond) ? reachFirst : reachSecond;
    fcl::Vector3d middle = fcl::Vector3d::Zero();
    for (const fcl::Vector3d& p : group)
        middle += p;
    if (!group.empty())
        middle /= static_cast<double>(group.size());
    middle += (0.5 * (top + bottom) - normal.dot(middle)) * normal;
    out.normal[0] = normal.x();
    out.normal[1] = normal.y();
    out.normal[2] = normal.z();
    const fcl::Vector3d onFirst = first.toObject(middle), onSecond = second.toObject(middle);
    for (int k = 0; k < 3; ++k) {
        out.pointFirst[k] = onFirst[k];
        out.pointSecond[k] = onSecond[k];
    }
    out.pieceFirst = first.pieceOfTriangle(nearest.front().first);
    out.pieceSecond = second.pieceOfTriangle(nearest.front().second);
    return out;
}

// A face of the first object lying over a face of the second: the part of it over the
// second's face, and the second's plane (outward unit normal n, n . p = offset on it).
struct FaceOverFace {
    Polygon polygon; // on the first's face
    fcl::Vector3d n;
    double offset;
    double separation(const fcl::Vector3d& p) const { return n.dot(p) - offset; }
};

// What the nearest triangle pairs say; normals point from the second object to the first.
struct Evidence {
    std::vector<FaceOverFace> faces;
    fcl::Vector3d faceNormal = fcl::Vector3d::Zero();
    const TrianglePair* face = nullptr;
    double edgeLength = 0.0;
    fcl::Vector3d edgeWeighted = fcl::Vector3d::Zero(); // length-weighted midpoints
    fcl::Vector3d edgeNormal = fcl::Vector3d::Zero();   // length-weighted
    const TrianglePair* edge = nullptr;
    fcl::Vector3d cornerSum = fcl::Vector3d::Zero();
    fcl::Vector3d cornerNormal = fcl::Vector3d::Zero();
    int corners = 0;
    const TrianglePair* corner = nullptr;
    std::vector<fcl::Vector3d> featurePoints; // ends of the edges, and the corners

    void addFeature(const FeatureContact& f, const TrianglePair* pair) {
        double length = f.length();
        featurePoints.push_back(f.from);
        if (length > 0.0)
            featurePoints.push_back(f.to);
        if (length > 0.0) {
            edgeLength += length;
            edgeWeighted += length * 0.5 * (f.from + f.to);
            edgeNormal += length * f.normal;
            edge = pair;
        } else {
            cornerSum += f.from;
            cornerNormal += f.normal;
            ++corners;
            corner = pair;
        }
    }
};

// The middle of the lowest part of the faces lying over each other: all of the shared region
// when they are parallel, the strip along the nearest edge when one is tilted ever so
// slightly. Returns the lowest separation.
double lowestRegion(const std::vector<FaceOverFace>& faces, double even, fcl::Vector3d* point) {
    double lowest = std::numeric_limits<double>::infinity();
    for (const FaceOverFace& f : faces) {
        for (const fcl::Vector3d& p : f.polygon)
            lowest = std::min(lowest, f.separation(p));
    }
    double area = 0.0;
    fcl::Vector3d weighted = fcl::Vector3d::Zero(), centres = fcl::Vector3d::Zero();
    int pieces = 0;
    for (const FaceOverFace& f : faces) {
        Polygon low = clipBelow(f.polygon, f.n, f.offset + lowest + even);
        if (low.empty())
            continue;
        PolygonShape shape = shapeOf(low);
        area += shape.area;
        weighted += shape.area * shape.centroid;
        centres += shape.centroid;
        ++pieces;
    }
    *point = area > 0.0 ? fcl::Vector3d(weighted / area) : fcl::Vector3d(centres / pieces);
    return lowest;
}

// Whether two triangles of touching objects, their normals' dot product `alignment`, show
// that the objects overlap.
bool touchingShowsOverlap(const fcl::Vector3d a[3], const fcl::Vector3d b[3], double alignment,
                          const NarrowLimits& limits) {
    // Faces in one plane facing the same way: behind the region they share, each object is
    // inside the other.
    if (alignment > 1.0 - kParallel)
        return shapeOf(overTriangle(a, b)).width() > limits.overlapDepth;
    return alignment >= -1.0 + kParallel && triangleCrossingDepth(a, b) > limits.overlapDepth;
}

} // namespace

bool showsOverlap(KitObject& first, KitObject& second, const TrianglePair& t,
                  const NarrowLimits& limits) {
    fcl::Vector3d a[3], b[3];
    first.worldTriangle(t.first, a);
    second.worldTriangle(t.second, b);
    return touchingShowsOverlap(a, b, faceNormal(a).dot(faceNormal(b)), limits);
}

PairResult describePair(KitObject& first, KitObject& second,
                        const std::vector<TrianglePair>& nearest, const NarrowLimits& limits,
                        bool describeOverlap) {
    auto overlapping = [&](KitObject& a, KitObject& b, const std::vector<TrianglePair>& pairs) {
        if (describeOverlap)
            return kit::overlapping(a, b, pairs);
        PairResult out;
        out.status = PairStatus::Overlapping;
        out.pieceFirst = a.pieceOfTriangle(pairs.front().first);
        out.pieceSecond = b.pieceOfTriangle(pairs.front().second);
        return out;
    };
    const TrianglePair* closest = &nearest[0];
    for (const TrianglePair& t : nearest) {
        if (t.distance < closest->distance)
            closest = &t;
    }
    // At (all but) zero distance the objects touch or overlap, and the nearest points of the
    // triangle pairs mean nothing.
    const bool touching = closest->distance <= limits.touchingGap;
    const double gap = touching ? 0.0 : closest->distance;

    Evidence evidence;
    evidence.faces.reserve(nearest.size()); // at most one each, and growing copied them
    for (const TrianglePair& t : nearest) {
        fcl::Vector3d a[3], b[3];
        first.worldTriangle(t.first, a);
        second.worldTriangle(t.second, b);
        fcl::Vector3d na = faceNormal(a), nb = faceNormal(b);
        double alignment = na.dot(nb);
        if (touching) {
            if (touchingShowsOverlap(a, b, alignment, limits))
                return overlapping(first, second, nearest);
            if (alignment > 1.0 - kParallel)
                continue;
        }
        if (t.facing) {
            evidence.faces.push_back({t.over, nb, nb.dot(b[0])});
            evidence.faceNormal -= na;
            evidence.face = evidence.face ? evidence.face : &t;
        } else if (alignment < -1.0 + kParallel) {
            continue; // parallel faces side by side: their edges tell
        } else if (FeatureContact f = featureOnFace(a, b, gap, limits.even); f.found) {
            evidence.addFeature(f, &t);
        }
    }

    // The best evidence decides: faces over faces, else edges over faces, else corners over
    // faces; else (two edges nearest) the nearest triangle pair's own points.
    fcl::Vector3d normal, onFirst;
    const TrianglePair* sample;
    std::vector<fcl::Vector3d> regionPoints;
    std::vector<double> separations;
    if (evidence.face) {
        if (lowestRegion(evidence.faces, limits.even, &onFirst) < gap - limits.overlapDepth)
            return overlapping(first, second,
                               nearest); // sunk into the face too deeply for touching
        normal = evidence.faceNormal.normalized();
        sample = evidence.face;
        std::size_t corners = 0;
        for (const FaceOverFace& f : evidence.faces)
            corners += static_cast<std::size_t>(f.polygon.size());
        regionPoints.reserve(corners);
        separations.reserve(corners);
        for (const FaceOverFace& f : evidence.faces) {
            for (const fcl::Vector3d& p : f.polygon) {
                regionPoints.push_back(p);
                separations.push_back(std::max(f.separation(p), 0.0));
            }
        }
    } else if (evidence.edge) {
        onFirst = evidence.edgeWeighted / evidence.edgeLength;
        normal = evidence.edgeNormal.normalized();
        sample = evidence.edge;
    } else if (evidence.corner) {
        onFirst = evidence.cornerSum / evidence.corners;
        normal = evidence.cornerNormal.normalized();
        sample = evidence.corner;
    }
    if (!evidence.face && (evidence.edge || evidence.corner)) {
        regionPoints = evidence.featurePoints;
        separations.assign(regionPoints.size(), gap);
    } else if (!evidence.face) {
        fcl::Vector3d a[3], b[3];
        first.worldTriangle(closest->first, a);
        second.worldTriangle(closest->second, b);
        // Touching edges: between the two faces' normals.
        normal = touching ? fcl::Vector3d(faceNormal(b) - faceNormal(a))
                          : fcl::Vector3d(closest->onFirst - closest->onSecond);
        if (!(normal.norm() > 0.0))
            normal = faceNormal(b);
        normal.normalize();
        return nearPair(first, second, gap, closest->onFirst,
                        touching ? closest->onFirst : closest->onSecond, normal, closest->first,
                        closest->second, touching);
    }
    PairResult out = nearPair(first, second, gap, onFirst, onFirst - gap * normal, normal,
                              sample->first, sample->second, touching);
    out.support = supportRegion(first, normal, regionPoints, separations);
    return out;
}

} // namespace kit
