#include "collision/triangle_pairs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fcl/narrowphase/detail/primitive_shape_algorithm/triangle_distance.h>

namespace kit {

long long scanLimit = 1024;

namespace {

using TriangleDistance = fcl::detail::TriangleDistance<double>;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Squared distance between two boxes: a lower bound of that of what they hold.
double boxDistance2(const fcl::AABBd& a, const fcl::AABBd& b) {
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double gap = std::max(std::max(a.min_[k] - b.max_[k], b.min_[k] - a.max_[k]), 0.0);
        sum += gap * gap;
    }
    return sum;
}

// Gap between the two triangles' extents along a unit axis (world): no more than their
// distance.
double axisGap(const fcl::Vector3d& axis, const fcl::Vector3d ta[3], const fcl::Vector3d tb[3]) {
    double loA = axis.dot(ta[0]), hiA = loA, loB = axis.dot(tb[0]), hiB = loB;
    for (int k = 1; k < 3; ++k) {
        const double sa = axis.dot(ta[k]), sb = axis.dot(tb[k]);
        loA = std::min(loA, sa);
        hiA = std::max(hiA, sa);
        loB = std::min(loB, sb);
        hiB = std::max(hiB, sb);
    }
    return std::max({loB - hiA, loA - hiB, 0.0});
}

void corners(const fcl::Vector3d* vertices, const TriangleCorners& triangle, fcl::Vector3d out[3]) {
    for (int k = 0; k < 3; ++k)
        out[k] = vertices[triangle[k]];
}

// Largest magnitude of a coordinate in a box.
double magnitude(const fcl::AABBd& box) {
    return std::max(box.min_.cwiseAbs().maxCoeff(), box.max_.cwiseAbs().maxCoeff());
}

// Collects measured pairs and keeps the bound that prunes the search: the reach until pairs
// are found, then the smallest distance plus twice the even distance, which keeps every pair
// the final choice (faces that near theirs, or all that near the smallest) can need.
class NearestSet {
  public:
    NearestSet(KitObject& first, KitObject& second, double reach, const NarrowLimits& limits,
               SearchBuffers* buffers, EndTest ends = nullptr)
        : limits_(limits), first_(first), second_(second), ends_(ends),
          boxesFirst_(first.triangleBoxes().data()), boxesSecond_(second.triangleBoxes().data()),
          normalsFirst_(first.triangleNormals().data()),
          normalsSecond_(second.triangleNormals().data()),
          verticesFirst_(first.worldVertices().data()),
          verticesSecond_(second.worldVertices().data()),
          trianglesFirst_(first.model().tri_indices), trianglesSecond_(second.model().tri_indices),
          allowance_(kRounding *
                     (1.0 + std::max(magnitude(first.worldBox()), magnitude(second.worldBox())))),
          bound_(std::nextafter(reach, kInfinity)), pairs_(buffers->pairs),
          spare_(buffers->sortedPairs), order_(buffers->pairOrder) {
        pairs_.clear();
    }

    double bound() const { return bound_; }
    const NarrowLimits& limits() const { return limits_; }
    // Whether a pair the end test accepted ended the search.
    bool ended() const { return ended_; }
    // Distance of the nearest facing pair so far; infinite while there is none.
    double faceDistance() const { return nearestFace_; }

    void measure(int a, int b) {
        if (ended_)
            return;
        // Cheap lower bounds first (world boxes, extents along either triangle's normal): most
        // pairs the trees let through are farther than the bound. The allowance covers their
        // rounding, so that a pair they leave out is one the exact distance would leave out.
        const double limit = bound_ + allowance_;
        if (boxDistance2(boxesFirst_[a], boxesSecond_[b]) > limit * limit)
            return;
        fcl::Vector3d ta[3], tb[3], p, q;
        corners(verticesFirst_, trianglesFirst_[a], ta);
        corners(verticesSecond_, trianglesSecond_[b], tb);
        if (axisGap(normalsFirst_[a], ta, tb) > limit || axisGap(normalsSecond_[b], ta, tb) > limit)
            return;
        double d = TriangleDistance::triDistance(ta[0], ta[1], ta[2], tb[0], tb[1], tb[2], p, q);
        if (!(d <= bound_))
            return;
        Polygon over;
        if (normalsFirst_[a].dot(normalsSecond_[b]) < -1.0 + kParallel) // antiparallel
            over = overTriangle(ta, tb);
        bool facing = !over.empty();
        pairs_.push_back({a, b, d, p, q, facing, std::move(over)});
        if (ends_ && d <= limits_.touchingGap && ends_(first_, second_, pairs_.back(), limits_)) {
            ended_ = true;
            return;
        }
        double& nearest = facing ? nearestFace_ : nearestOther_;
        nearest = std::min(nearest, d);
        bound_ = std::min(bound_, std::min(nearestFace_, nearestOther_) + 2 * limits_.even);
    }

    void finish() {
        if (ended_) {
            std::swap(pairs_.front(), pairs_.back());
            pairs_.resize(1);
            return;
        }
        const double nearest = std::min(nearestFace_, nearestOther_);
        // Faces lying parallel decide where the objects are nearest, unless something else is
        // nearer still; at distance 0 every pair counts, for overlaps hide anywhere.
        const bool faces = nearestFace_ < kInfinity && nearest > limits_.touchingGap &&
                           nearestFace_ <= nearestOther_ + limits_.even;
        std::erase_if(pairs_, [&](const TrianglePair& p) {
            return faces ? !p.facing || p.distance > nearestFace_ + limits_.even
                         : p.distance > nearest + limits_.even;
        });
        // In the order of the triangles, which no two pairs share. A pair is a few hundred bytes
        // with its polygon: the order is worked out on the triangles' numbers, and each pair
        // then moved once.
        order_.clear();
        bool sorted = true;
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            order_.push_back({pairs_[i].first, pairs_[i].second, static_cast<int>(i)});
            sorted = sorted && (i == 0 || order_[i - 1] < order_[i]);
        }
        if (sorted)
            return;
        std::sort(order_.begin(), order_.end());
        spare_.clear();
        for (const SearchBuffers::PairOrder& o : order_)
            spare_.push_back(std::move(pairs_[o.index]));
        pairs_.swap(spare_);
    }

  private:
    NearestSet(const NearestSet&) = delete;
    NarrowLimits limits_;
    static constexpr double kRounding = 1e-9; // relative to the coordinates' magnitude

    KitObject& first_;
    KitObject& second_;
    EndTest ends_;
    bool ended_ = false;

    // World boxes and normals of the triangles, placed before the search starts.
    const fcl::AABBd* boxesFirst_;
    const fcl::AABBd* boxesSecond_;
    const fcl::Vector3d* normalsFirst_;
    const fcl::Vector3d* normalsSecond_;
    const fcl::Vector3d* verticesFirst_;
    const fcl::Vector3d* verticesSecond_;
    const TriangleCorners* trianglesFirst_;
    const TriangleCorners* trianglesSecond_;
    double allowance_;
    double bound_;
    double nearestFace_ = kInfinity;
    double nearestOther_ = kInfinity;
    std::vector<TrianglePair>& pairs_;
    std::vector<TrianglePair>& spare_;
    std::vector<SearchBuffers::PairOrder>& order_;
};

using Candidate = SearchBuffers::Candidate;

// Every pair whose boxes come near enough, nearest boxes first, facing pairs before the
// rest: once parallel faces are found, other pairs whose boxes are no nearer than those
// faces cannot change the answer and are not measured.
void scan(KitObject& first, KitObject& second, NearestSet* set, SearchBuffers* buffers) {
    const std::vector<fcl::AABBd>& boxesA = first.triangleBoxes();
    const std::vector<fcl::AABBd>& boxesB = second.triangleBoxes();
    const fcl::Vector3d* normalsA = first.triangleNormals().data();
    const fcl::Vector3d* normalsB = second.triangleNormals().data();
    const double bound2 = set->bound() * set->bound();
    // Triangles that come near the other object at all.
    std::vector<int>& nearA = buffers->nearFirst;
    std::vector<int>& nearB = buffers->nearSecond;
    nearA.clear();
    nearB.clear();
    for (int i = 0; i < first.triangleCount(); ++i) {
        if (boxDistance2(boxesA[i], second.worldBox()) <= bound2)
            nearA.push_back(i);
    }
    for (int j = 0; j < second.triangleCount(); ++j) {
        if (boxDistance2(boxesB[j], first.worldBox()) <= bound2)
            nearB.push_back(j);
    }
    std::vector<Candidate>& facing = buffers->facing;
    std::vector<Candidate>& other = buffers->other;
    facing.clear();
    other.clear();
    for (int i : nearA) {
        for (int j : nearB) {
            const double d2 = boxDistance2(boxesA[i], boxesB[j]);
            if (d2 > bound2)
                continue;
            const bool antiparallel = normalsA[i].dot(normalsB[j]) < -1.0 + kParallel;
            (antiparallel ? facing : other).push_back({d2, i, j});
        }
    }
    auto nearer = [](const Candidate& x, const Candidate& y) {
        return x.boxDistance2 < y.boxDistance2;
    };
    std::sort(facing.begin(), facing.end(), nearer);
    for (const Candidate& c : facing) {
        if (c.boxDistance2 > set->bound() * set->bound() || set->ended())
            break;
        set->measure(c.a, c.b);
    }
    if (set->ended())
        return;
    // Pairs whose boxes are no nearer than the facing faces found can only tie with them.
    // Most of a resting pair's other pairs are such (the sides of a face lying on another reach
    // the face's plane), so they are left out before the rest are sorted.
    const double faces = set->faceDistance();
    const double skip2 = faces > set->limits().touchingGap
                             ? std::pow(std::max(faces - set->limits().even, 0.0), 2)
                             : std::numeric_limits<double>::infinity();
    const double bound2Now = set->bound() * set->bound();
    std::erase_if(other, [&](const Candidate& c) {
        return c.boxDistance2 > bound2Now || c.boxDistance2 >= skip2;
    });
    std::sort(other.begin(), other.end(), nearer);
    for (const Candidate& c : other) {
        if (c.boxDistance2 > set->bound() * set->bound() || set->ended())
            break;
        set->measure(c.a, c.b);
    }
}

// The two objects' trees searched together, the nearer of two box pairs first. A pair of boxes
// no nearer than the set's bound cannot hold a triangle pair the set keeps, and is left out.
// The second's boxes are carried into the first's coordinates as the boxes around them, which
// are no farther than what they hold.
class TreeSearch {
  public:
    TreeSearch(KitObject& first, KitObject& second, NearestSet* set)
        : nodesFirst_(&first.model().getBV(0)), nodesSecond_(&second.model().getBV(0)), set_(set) {
        const fcl::Matrix3d back = first.transform().linear().transpose();
        rotation_ = back * second.transform().linear();
        absRotation_ = rotation_.cwiseAbs();
        translation_ = back * (second.transform().translation() - first.transform().translation());
    }

    void run() {
        const Carried root = carry(0);
        if (within(boxDistance2(0, root)))
            search(0, 0, root);
    }

  private:
    // A box of the second's tree carried into the first's coordinates, as the box around it
    // there (centre and half extents): no nearer to anything than what it holds. Worked out
    // once per node visited and handed down while the first's tree is split.
    struct Carried {
        fcl::Vector3d centre, half;
    };

    // FCL's node accessors live in its library, out of reach of inlining; this search spends
    // most of its time in them otherwise. A node's first_child is negative on a leaf, where it
    // holds -(triangle + 1).
    static bool leaf(const fcl::BVNode<fcl::AABBd>& node) { return node.first_child < 0; }
    static int triangle(const fcl::BVNode<fcl::AABBd>& node) { return -(node.first_child + 1); }
    static double size2(const fcl::AABBd& box) { return (box.max_ - box.min_).squaredNorm(); }

    Carried carry(int b) const {
        const fcl::AABBd& box = nodesSecond_[b].bv;
        return {rotation_ * ((box.min_ + box.max_) * 0.5) + translation_,
                absRotation_ * (0.5 * (box.max_ - box.min_))};
    }

    // Squared distance between node a's box and a carried box.
    double boxDistance2(int a, const Carried& carried) const {
        const fcl::AABBd& box = nodesFirst_[a].bv;
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double gap = std::max({box.min_[k] - (carried.centre[k] + carried.half[k]),
                                         (carried.centre[k] - carried.half[k]) - box.max_[k], 0.0});
            sum += gap * gap;
        }
        return sum;
    }

    // Whether boxes at squared distance d2 may hold a pair within the bound. The squares save
    // a root per pair of boxes; the widening keeps every pair that the distances would keep.
    bool within(double d2) const {
        const double bound = set_->bound();
        return d2 <= bound * bound * (1.0 + 1e-12) && !set_->ended();
    }

    // Nodes a and b, b's box carried as `carried`.
    void search(int a, int b, const Carried& carried) {
        const fcl::BVNode<fcl::AABBd>& nodeA = nodesFirst_[a];
        const fcl::BVNode<fcl::AABBd>& nodeB = nodesSecond_[b];
        const bool leafA = leaf(nodeA), leafB = leaf(nodeB);
        if (leafA && leafB) {
            set_->measure(triangle(nodeA), triangle(nodeB));
            return;
        }
        // Split the larger box, as FCL's own searches do.
        const bool splitFirst = leafB || (!leafA && size2(nodeA.bv) > size2(nodeB.bv));
        int pairs[2][2];
        Carried carriedChild[2];
        double d2[2];
        for (int k = 0; k < 2; ++k) {
            pairs[k][0] = splitFirst ? nodeA.first_child + k : a;
            pairs[k][1] = splitFirst ? b : nodeB.first_child + k;
            carriedChild[k] = splitFirst ? carried : carry(pairs[k][1]);
            d2[k] = boxDistance2(pairs[k][0], carriedChild[k]);
        }
        const int nearer = d2[1] < d2[0] ? 1 : 0;
        for (int k : {nearer, 1 - nearer}) {
            if (within(d2[k])) // the bound may have shrunk in the nearer one
                search(pairs[k][0], pairs[k][1], carriedChild[k]);
        }
    }

    const fcl::BVNode<fcl::AABBd>* nodesFirst_; // the trees' nodes, held in one array each
    const fcl::BVNode<fcl::AABBd>* nodesSecond_;
    NearestSet* set_;
    fcl::Matrix3d rotation_; // second's coordinates -> first's
    fcl::Matrix3d absRotation_;
    fcl::Vector3d translation_;
};

void traverse(KitObject& first, KitObject& second, NearestSet* set) {
    TreeSearch(first, second, set).run();
}

} // namespace

const std::vector<TrianglePair>& nearestTriangles(KitObject& first, KitObject& second, double reach,
                                                  const NarrowLimits& limits,
                                                  SearchBuffers* buffers, EndTest ends,
                                                  bool* ended) {
    NearestSet set(first, second, reach, limits, buffers, ends);
    if (static_cast<long long>(first.triangleCount()) * second.triangleCount() <= scanLimit)
        scan(first, second, &set, buffers);
    else
        traverse(first, second, &set);
    set.finish();
    if (ended)
        *ended = set.ended();
    return buffers->pairs;
}

} // namespace kit
