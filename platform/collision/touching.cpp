#include "platform/collision/touching.h"

#include <vector>

#include <fcl/narrowphase/collision.h>

#include "platform/collision/feature_contact.h"
#include "platform/collision/shared_patch.h"
#include "platform/collision/triangle_crossing.h"

namespace kit {
namespace {

// Enough for every triangle pair of two touching meshes: all of them must be looked at before
// a pair can be called touching rather than overlapping.
constexpr std::size_t kMaxContacts = 1u << 20;
// Unit normals this close to (anti)parallel belong to faces lying in one plane.
constexpr double kParallel = 1e-9;

fcl::Vector3d faceNormal(const fcl::Vector3d t[3]) {
    return (t[1] - t[0]).cross(t[2] - t[0]).normalized();
}

PairResult overlapping() {
    PairResult out;
    out.status = PairStatus::Overlapping;
    return out;
}

// What the triangle pairs of a touching pair say about where and how the objects meet; each
// normal sum points from the second object towards the first.
struct Evidence {
    // Faces lying on each other with opposite normals.
    double faceArea = 0.0;
    fcl::Vector3d faceWeighted = fcl::Vector3d::Zero(); // area-weighted centroids
    fcl::Vector3d faceLo, faceHi;
    fcl::Vector3d faceDirection = fcl::Vector3d::Zero();
    const fcl::Contactd* face = nullptr;
    // Edges and corners resting on faces.
    double edgeLength = 0.0;
    fcl::Vector3d edgeWeighted = fcl::Vector3d::Zero(); // length-weighted midpoints
    fcl::Vector3d edgeNormal = fcl::Vector3d::Zero();   // length-weighted
    fcl::Vector3d cornerSum = fcl::Vector3d::Zero();
    fcl::Vector3d cornerNormal = fcl::Vector3d::Zero();
    int corners = 0;
    const fcl::Contactd* edge = nullptr;
    const fcl::Contactd* corner = nullptr;

    void addFace(const SharedPatch& patch, const fcl::Vector3d& normal, const fcl::Contactd* c) {
        faceLo = face ? faceLo.cwiseMin(patch.lo) : patch.lo;
        faceHi = face ? faceHi.cwiseMax(patch.hi) : patch.hi;
        faceArea += patch.area;
        faceWeighted += patch.area * patch.centroid;
        faceDirection += normal;
        face = c;
    }
    void addFeature(const FeatureContact& f, const fcl::Contactd* c) {
        double length = f.length();
        if (length > 0.0) {
            edgeLength += length;
            edgeWeighted += length * 0.5 * (f.from + f.to);
            edgeNormal += length * f.normal;
            edge = c;
        } else {
            cornerSum += f.from;
            cornerNormal += f.normal;
            ++corners;
            corner = c;
        }
    }
};

} // namespace

PairResult examineTouching(KitObject& first, KitObject& second,
                           const fcl::DistanceResultd& nearest) {
    fcl::CollisionRequestd request(kMaxContacts, true);
    fcl::CollisionResultd result;
    fcl::collide(first.fclObject(), second.fclObject(), request, result);
    std::vector<fcl::Contactd> contacts;
    result.getContacts(contacts);

    const fcl::Vector3d& onFirst = nearest.nearest_points[0];
    const fcl::Vector3d& onSecond = nearest.nearest_points[1];
    if (contacts.empty()) {
        // Apart by a hair: take the points' direction, or failing that the second's face.
        fcl::Vector3d normal = onFirst - onSecond;
        if (normal.norm() > 0.0) {
            normal.normalize();
        } else {
            fcl::Vector3d t[3];
            second.worldTriangle(nearest.b2, t);
            normal = faceNormal(t);
        }
        return nearPair(first, second, nearest.min_distance, onFirst, onSecond, normal, nearest.b1,
                        nearest.b2);
    }

    Evidence evidence;
    const fcl::Contactd* previous = nullptr;
    for (const fcl::Contactd& c : contacts) {
        bool repeated = previous && previous->b1 == c.b1 && previous->b2 == c.b2;
        previous = &c;
        if (repeated)
            continue; // FCL gives up to two contacts per triangle pair
        fcl::Vector3d a[3], b[3];
        first.worldTriangle(c.b1, a);
        second.worldTriangle(c.b2, b);
        double alignment = faceNormal(a).dot(faceNormal(b));
        if (alignment > 1.0 - kParallel) {
            // Faces in one plane facing the same way: behind the region they share, each
            // object is inside the other.
            if (sharedPatch(a, b).width() > kOverlapDepth)
                return overlapping();
        } else if (alignment < -1.0 + kParallel) {
            SharedPatch patch = sharedPatch(a, b);
            if (!patch.empty)
                evidence.addFace(patch, -faceNormal(a), &c);
        } else if (triangleCrossingDepth(a, b) > kOverlapDepth) {
            return overlapping();
        } else if (FeatureContact f = featureOnFace(a, b); f.found) {
            evidence.addFeature(f, &c);
        }
    }

    // FCL's own contact points and normals are no help here: between faces that merely share
    // a corner they are those of a deep contact. The best evidence decides: faces lying on
    // each other, pushed at the middle of the shared region so that a face resting on a face
    // is pushed evenly; else edges resting on faces; else corners.
    fcl::Vector3d normal, point;
    const fcl::Contactd* sample;
    if (evidence.face) {
        normal = evidence.faceDirection;
        point = evidence.faceArea > 0.0 ? fcl::Vector3d(evidence.faceWeighted / evidence.faceArea)
                                        : fcl::Vector3d(0.5 * (evidence.faceLo + evidence.faceHi));
        sample = evidence.face;
    } else if (evidence.edge) {
        normal = evidence.edgeNormal;
        point = evidence.edgeWeighted / evidence.edgeLength;
        sample = evidence.edge;
    } else if (evidence.corner) {
        normal = evidence.cornerNormal;
        point = evidence.cornerSum / evidence.corners;
        sample = evidence.corner;
    } else {
        // Two edges crossing: FCL's contacts are all there is.
        normal = -contacts[0].normal;
        point = contacts[0].pos;
        sample = &contacts[0];
    }
    if (normal.norm() > 1e-12)
        normal.normalize();
    else
        normal = -contacts[0].normal;
    PairResult out = nearPair(first, second, 0.0, point, point, normal,
                              static_cast<int>(sample->b1), static_cast<int>(sample->b2));
    out.touching = true;
    return out;
}

} // namespace kit
