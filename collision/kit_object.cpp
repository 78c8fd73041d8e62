#include "collision/kit_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "collision/spin_pause.h"

namespace kit {
namespace {

// Moves ahead that an object's tree box leans by.
constexpr double kTreeLead = 8.0;

} // namespace

KitObject::KitObject(int id, std::span<const MeshPiece> pieces, std::shared_ptr<MeshModel> model,
                     bool fixed, double boxEnlargement)
    : id_(id), fixed_(fixed), model_(std::move(model)), enlargement_(boxEnlargement),
      object_(model_) {
    int start = 0;
    for (const MeshPiece& p : pieces) {
        pieceStarts_.push_back(start);
        start += p.triangleCount;
    }
    fcl::Vector3d lo = model_->vertices[0], hi = lo;
    for (int i = 1; i < model_->num_vertices; ++i) {
        lo = lo.cwiseMin(model_->vertices[i]);
        hi = hi.cwiseMax(model_->vertices[i]);
    }
    boxCentre_ = 0.5 * (lo + hi);
    boxHalf_ = 0.5 * (hi - lo);
    treeMargin_ = 0.1 * boxHalf_.maxCoeff() + boxEnlargement;
    object_.setUserData(this);
    object_.setTransform(fcl::Transform3d::Identity());
    updateWorldBox();
}

KitObject::Move KitObject::setTransformation(const double rotation[9],
                                             const double translation[3]) {
    // FCL reports a NaN-placed object as intersecting forever, so it never sees one.
    if (!std::all_of(rotation, rotation + 9, [](double v) { return std::isfinite(v); }) ||
        !std::all_of(translation, translation + 3, [](double v) { return std::isfinite(v); })) {
        inQuery_ = false;
        return Move::NonFinite;
    }
    if (inQuery_ && std::memcmp(rotation, rotation_, sizeof rotation_) == 0 &&
        std::memcmp(translation, translation_, sizeof translation_) == 0)
        return Move::Same;
    std::memcpy(rotation_, rotation, sizeof rotation_);
    std::memcpy(translation_, translation, sizeof translation_);
    fcl::Matrix3d r;
    r << rotation[0], rotation[1], rotation[2], rotation[3], rotation[4], rotation[5], rotation[6],
        rotation[7], rotation[8];
    object_.setTransform(r, fcl::Vector3d(translation[0], translation[1], translation[2]));
    inQuery_ = true;
    ++version_;
    updateWorldBox();
    return Move::Moved;
}

// Tight world box of the rotated object box: centre R c + T, half extents |R| h, widened by
// the enlargement so that pairs within it overlap.
void KitObject::updateWorldBox() {
    const fcl::Transform3d& tf = object_.getTransform();
    fcl::Vector3d centre = tf * boxCentre_;
    fcl::Vector3d half = tf.linear().cwiseAbs() * boxHalf_ + fcl::Vector3d::Constant(enlargement_);
    const fcl::Vector3d step = centre - worldBox_.center(); // world, m, since the last placement
    worldBox_ = fcl::AABBd(centre - half, centre + half);
    treeBoxMoved_ = !object_.getAABB().contain(worldBox_);
    if (!treeBoxMoved_)
        return;
    treeMovePending_ = true;
    fcl::Vector3d lo = worldBox_.min_ - fcl::Vector3d::Constant(treeMargin_);
    fcl::Vector3d hi = worldBox_.max_ + fcl::Vector3d::Constant(treeMargin_);
    if (version_ > 1) {
        // The tree box leans the way the object last moved, by eight such moves (at most half
        // the object's size): a falling or sliding object then stays inside it for several
        // steps, and every move of a tree box costs the broad phase a rebalance on the query
        // thread. The first placement comes from the origin where objects are registered, so
        // it says nothing about motion.
        const double reach = boxHalf_.maxCoeff();
        for (int k = 0; k < 3; ++k) {
            const double ahead = std::clamp(kTreeLead * step[k], -reach, reach);
            (ahead > 0.0 ? hi[k] : lo[k]) += ahead;
        }
    }
    object_.setWorldBox(fcl::AABBd(lo, hi));
}

int KitObject::pieceOfTriangle(int triangle) const {
    auto after = std::upper_bound(pieceStarts_.begin(), pieceStarts_.end(), triangle);
    return static_cast<int>(after - pieceStarts_.begin()) - 1;
}

void KitObject::place() {
    if (placedVersion_.load(std::memory_order_acquire) == version_)
        return;
    while (placing_.exchange(true, std::memory_order_acquire))
        spinUntil([this] { return !placing_.load(std::memory_order_relaxed); });
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag.store(false, std::memory_order_release); }
    } release{placing_};
    if (placedVersion_.load(std::memory_order_relaxed) == version_)
        return; // another thread placed it meanwhile
    beginPlacing();
    placeVertices(0, model_->num_vertices);
    placeTriangles(0, model_->num_tris);
    endPlacing();
}

void KitObject::beginPlacing() {
    worldVertices_.resize(model_->num_vertices);
    triangleBoxes_.resize(model_->num_tris);
    triangleNormals_.resize(model_->num_tris);
}

void KitObject::placeVertices(int begin, int end) {
    const fcl::Transform3d& tf = object_.getTransform();
    for (int i = begin; i < end; ++i)
        worldVertices_[i] = tf * model_->vertices[i];
}

void KitObject::placeTriangles(int begin, int end) {
    for (int i = begin; i < end; ++i) {
        const TriangleCorners& t = model_->tri_indices[i];
        const fcl::Vector3d &a = worldVertices_[t[0]], &b = worldVertices_[t[1]],
                            &c = worldVertices_[t[2]];
        // As FCL's three-point box, whose constructor is out of reach of inlining.
        triangleBoxes_[i].min_ = a.cwiseMin(b).cwiseMin(c);
        triangleBoxes_[i].max_ = a.cwiseMax(b).cwiseMax(c);
        triangleNormals_[i] = (b - a).cross(c - a).normalized(); // zero without area
    }
}

void KitObject::endPlacing() {
    placedVersion_.store(version_, std::memory_order_release);
}

void KitObject::worldTriangle(int triangle, fcl::Vector3d corners[3]) {
    place();
    const TriangleCorners& t = model_->tri_indices[triangle];
    for (int k = 0; k < 3; ++k)
        corners[k] = worldVertices_[t[k]];
}

const std::vector<fcl::AABBd>& KitObject::triangleBoxes() {
    place();
    return triangleBoxes_;
}

const std::vector<fcl::Vector3d>& KitObject::triangleNormals() {
    place();
    return triangleNormals_;
}

const std::vector<fcl::Vector3d>& KitObject::worldVertices() {
    place();
    return worldVertices_;
}

fcl::Vector3d KitObject::toObject(const fcl::Vector3d& world) const {
    const fcl::Transform3d& tf = object_.getTransform();
    return tf.linear().transpose() * (world - tf.translation());
}

} // namespace kit
