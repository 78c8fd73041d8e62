#include "platform/collision/triangle_pairs.h"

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

// Keeps the pairs within kEven of the nearest so far, and the reach that prunes the search:
// the given one until a pair is found, then the nearest distance plus kEven.
class NearestSet {
  public:
    explicit NearestSet(double reach)
        : bound_(std::nextafter(reach, std::numeric_limits<double>::infinity())) {}

    double bound() const { return bound_; }

    void measure(KitObject& first, KitObject& second, int a, int b) {
        fcl::Vector3d ta[3], tb[3], p, q;
        first.worldTriangle(a, ta);
        second.worldTriangle(b, tb);
        double d = TriangleDistance::triDistance(ta[0], ta[1], ta[2], tb[0], tb[1], tb[2], p, q);
        if (!(d <= bound_))
            return;
        pairs_.push_back({a, b, d, p, q});
        if (d < nearest_) {
            nearest_ = d;
            bound_ = std::min(bound_, d + kEven);
        }
    }

    std::vector<TrianglePair> take() {
        std::erase_if(pairs_, [&](const TrianglePair& p) { return p.distance > nearest_ + kEven; });
        // In the order of the triangles, whichever way they were found.
        std::sort(pairs_.begin(), pairs_.end(), [](const TrianglePair& x, const TrianglePair& y) {
            return x.first != y.first ? x.first < y.first : x.second < y.second;
        });
        return std::move(pairs_);
    }

  private:
    double bound_;
    double nearest_ = std::numeric_limits<double>::infinity();
    std::vector<TrianglePair> pairs_;
};

// Whether two boxes come within `reach` of each other.
bool within(const fcl::AABBd& a, const fcl::AABBd& b, double reach) {
    for (int k = 0; k < 3; ++k) {
        if (a.min_[k] - b.max_[k] > reach || b.min_[k] - a.max_[k] > reach)
            return false;
    }
    return true;
}

void scan(KitObject& first, KitObject& second, NearestSet* set) {
    const std::vector<fcl::AABBd>& boxesA = first.triangleBoxes();
    const std::vector<fcl::AABBd>& boxesB = second.triangleBoxes();
    std::vector<int> nearA, nearB; // triangles that come near the other object at all
    for (int i = 0; i < first.triangleCount(); ++i) {
        if (within(boxesA[i], second.worldBox(), set->bound()))
            nearA.push_back(i);
    }
    for (int j = 0; j < second.triangleCount(); ++j) {
        if (within(boxesB[j], first.worldBox(), set->bound()))
            nearB.push_back(j);
    }
    for (int i : nearA) {
        for (int j : nearB) {
            if (within(boxesA[i], boxesB[j], set->bound()))
                set->measure(first, second, i, j);
        }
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

std::vector<TrianglePair> nearestTriangles(KitObject& first, KitObject& second, double reach) {
    NearestSet set(reach);
    if (static_cast<long long>(first.triangleCount()) * second.triangleCount() <= scanLimit)
        scan(first, second, &set);
    else
        traverse(first, second, &set);
    return set.take();
}

} // namespace kit
