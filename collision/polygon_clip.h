#pragma once

#include <array>

#include <fcl/common/types.h>

namespace kit {

// A convex polygon, corners in order. Only ever a triangle cut by up to four planes, each
// cut adding at most one corner, so its corners fit in place: no allocation on the kit's
// hottest path. Rounding can make a nearly degenerate polygon gain a corner more per cut; the
// room to spare takes that, and corners beyond it (never seen) would be dropped, not written
// past the end.
class Polygon {
  public:
    static constexpr int kMaxCorners = 12;

    Polygon() = default;
    Polygon(const fcl::Vector3d* corners, int count) {
        for (int i = 0; i < count; ++i)
            push_back(corners[i]);
    }
    void push_back(const fcl::Vector3d& p) {
        if (count_ < kMaxCorners)
            corners_[count_++] = p;
    }
    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const fcl::Vector3d& operator[](int i) const { return corners_[i]; }
    const fcl::Vector3d* begin() const { return corners_.data(); }
    const fcl::Vector3d* end() const { return corners_.data() + count_; }

  private:
    std::array<fcl::Vector3d, kMaxCorners> corners_;
    int count_ = 0;
};

// The part of triangle a that lies over triangle b: a clipped by the planes through b's edges
// perpendicular to b. For triangles in one plane it is what they have in common.
Polygon overTriangle(const fcl::Vector3d a[3], const fcl::Vector3d b[3]);
// The part of the polygon where along . p <= limit.
Polygon clipBelow(const Polygon& polygon, const fcl::Vector3d& along, double limit);

struct PolygonShape {
    double area = 0.0;
    double perimeter = 0.0;
    fcl::Vector3d centroid = fcl::Vector3d::Zero(); // of the corners when there is no area
    // How wide the polygon is: 0 for a segment or a point, half the side for a square.
    double width() const { return perimeter > 0.0 ? 2.0 * area / perimeter : 0.0; }
};
PolygonShape shapeOf(const Polygon& polygon);

} // namespace kit
