#include "collision/triangle_pairs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fcl/narrowphase/detail/primitive_shape_algorithm/triangle_distance.h>
#include <fcl/narrowphase/detail/traversal/collision_node.h>
#include <fcl/narrowphase/detail/traversal/distance/mesh_distance_traversal_node.h>

namespace kit {

long long scanLimit = 1024;

namespace {

using TriangleDistance = fcl::detail::TriangleDistance<double>;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool antiparallel(KitObject& first, KitObject& second, int a, int b) {
    return first.triangleNormals()[a].dot(second.triangleNormals()[b]) < -1.0 + kParallel;
}

// Collects measured pairs and keeps the bound that prunes the search: the reach until pairs
// are found, then the smallest distance plus 2 kEven, which keeps every pair the final choice
// (faces within kEven of theirs, or all within kEven of the smallest) can need.
class NearestSet {
  public:
    NearestSet(double reach, std::vector<TrianglePair>* pairs)
        : bound_(std::nextafter(reach, kInfinity)), pairs_(*pairs) {
        pairs_.clear();
    }

    double bound() const { return bound_; }
    // Distance of the nearest facing pair so far; infinite while there is none.
    double faceDistance() const { return nearestFace_; }

    void measure(KitObject& first, KitObject& second, int a, int b) {
        fcl::Vector3d ta[3], tb[3], p, q;
        first.worldTriangle(a, ta);
        second.worldTriangle(b, tb);
        double d = TriangleDistance::triDistance(ta[0], ta[1], ta[2], tb[0], tb[1], tb[2], p, q);
        if (!(d <= bound_))
            return;
        Polygon over;
        if (antiparallel(first, second, a, b))
            over = overTriangle(ta, tb);
        bool facing = !over.empty();
        pairs_.push_back({a, b, d, p, q, facing, std::move(over)});
        double& nearest = facing ? nearestFace_ : nearestOther_;
        nearest = std::min(nearest, d);
        bound_ = std::min(bound_, std::min(nearestFace_, nearestOther_) + 2 * kEven);
    }

    void finish() {
        const double nearest = std::min(nearestFace_, nearestOther_);
        // Faces lying parallel decide where the objects are nearest, unless something else is
        // nearer still; at distance 0 every pair counts, for overlaps hide anywhere.
        const bool faces = nearestFace_ < kInfinity && nearest > kTouchingGap &&
                           nearestFace_ <= nearestOther_ + kEven;
        std::erase_if(pairs_, [&](const TrianglePair& p) {
            return faces ? !p.facing || p.distance > nearestFace_ + kEven
                         : p.distance > nearest + kEven;
        });
        std::sort(pairs_.begin(), pairs_.end(), [](const TrianglePair& x, const TrianglePair& y) {
            return x.first != y.first ? x.first < y.first : x.second < y.second;
        });
    }

  private:
    double bound_;
    double nearestFace_ = kInfinity;
    double nearestOther_ = kInfinity;
    std::vector<TrianglePair>& pairs_;
};

// Squared distance between two boxes: a lower bound of that of what they hold.
double boxDistance2(const fcl::AABBd& a, const fcl::AABBd& b) {
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) {
        double gap = std::max({a.min_[k] - b.max_[k], b.min_[k] - a.max_[k], 0.0});
        sum += gap * gap;
    }
    return sum;
}

using Candidate = SearchBuffers::Candidate;

// Every pair whose boxes come near enough, nearest boxes first, facing pairs before the
// rest: once parallel faces are found, other pairs whose boxes are no nearer than those
// faces cannot change the answer and are not measured.
void scan(KitObject& first, KitObject& second, NearestSet* set, SearchBuffers* buffers) {
    const std::vector<fcl::AABBd>& boxesA = first.triangleBoxes();
    const std::vector<fcl::AABBd>& boxesB = second.triangleBoxes();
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
            double d2 = boxDistance2(boxesA[i], boxesB[j]);
            if (d2 <= bound2)
                (antiparallel(first, second, i, j) ? facing : other).push_back({d2, i, j});
        }
    }
    auto nearer = [](const Candidate& x, const Candidate& y) {
        return x.boxDistance2 < y.boxDistance2;
    };
    std::sort(facing.begin(), facing.end(), nearer);
    std::sort(other.begin(), other.end(), nearer);
    for (const Candidate& c : facing) {
        if (c.boxDistance2 > set->bound() * set->bound())
            break;
        set->measure(first, second, c.a, c.b);
    }
    // Pairs whose boxes are no nearer than the facing faces found can only tie with them.
    const double faces = set->faceDistance();
    const double skip2 = faces > kTouchingGap ? std::pow(std::max(faces - kEven, 0.0), 2)
                                              : std::numeric_limits<double>::infinity();
    for (const Candidate& c : other) {
        if (c.boxDistance2 > set->bound() * set->bound() || c.boxDistance2 >= skip2)
            break;
        set->measure(first, second, c.a, c.b);
    }
}

// FCL's distance traversal of the two trees, its leaves measured in world coordinates and
// kept in the set; the set's bound is what prunes the traversal.
class Collector : public fcl::detail::MeshDistanceTraversalNodeOBBRSS<double> {
  public:
    Collector(KitObject& first, KitObject& second, NearestSet* set)
        : first_(first), second_(second), set_(set) {}

    void preprocess() override {}
    void postprocess() override {}
    void leafTesting(int b1, int b2) const override {
        set_->measure(first_, second_, model1->getBV(b1).primitiveId(),
                      model2->getBV(b2).primitiveId());
        result->min_distance = set_->bound();
    }

  private:
    KitObject& first_;
    KitObject& second_;
    NearestSet* set_;
};

void traverse(KitObject& first, KitObject& second, NearestSet* set) {
    Collector node(first, second, set);
    fcl::DistanceRequestd request;
    fcl::DistanceResultd result;
    if (!fcl::detail::initialize(node, first.model(), first.transform(), second.model(),
                                 second.transform(), request, result))
        return;
    result.min_distance = set->bound();
    fcl::detail::distance(&node, nullptr, 2);
}

} // namespace

const std::vector<TrianglePair>& nearestTriangles(KitObject& first, KitObject& second, double reach,
                                                  SearchBuffers* buffers) {
    NearestSet set(reach, &buffers->pairs);
    if (static_cast<long long>(first.triangleCount()) * second.triangleCount() <= scanLimit)
        scan(first, second, &set, buffers);
    else
        traverse(first, second, &set);
    set.finish();
    return buffers->pairs;
}

} // namespace kit
