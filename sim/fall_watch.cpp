/*
 * Depth is the projection of a point on the unit gravity direction, so a larger value lies lower.
 * The constructor records the deepest vertex of the fixed bodies and one size per entry; check
 * compares the present centres of the movable bodies with them. Sizes are matched by index, so the
 * entries must keep their order between the two.
 */
#include "sim/fall_watch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "geometry/geometry_list.h"
#include "sim/body_name.h"
#include "sim/simulation.h"

namespace {

double along(const double down[3], double x, double y, double z) {
    return down[0] * x + down[1] * y + down[2] * z;
}

} // namespace

FallWatch::FallWatch(const Simulation& simulation) {
    const Vec3 g = simulation.gravity;
    const double length = std::sqrt(double(g.x) * g.x + double(g.y) * g.y + double(g.z) * g.z);
    // The negated test also catches a NaN length; returning here leaves active_ false, so check
    // stays silent.
    if (!(length > 0) || !std::isfinite(length))
        return;
    down_[0] = g.x / length;
    down_[1] = g.y / length;
    down_[2] = g.z / length;
    lowest_ = -std::numeric_limits<double>::infinity();
    for (const BodyEntry& entry : simulation.entries) {
        const RigidBody& body = *entry.body;
        double size = 0.0;
        for (const auto& piece : *body.pieces)
            for (const Vec3& v : piece->vertices)
                size = std::max(
                    size, std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z));
        // Stored before fixed bodies are skipped, so that sizes_ keeps the indices of the entries.
        sizes_.push_back(size);
        if (!body.fixed())
            continue;
        // World = rotation * body + position, the rotation column-major.
        const BodyState& s = *body.current;
        const double position[3] = {s.position.x, s.position.y, s.position.z};
        for (const auto& piece : *body.pieces)
            for (const Vec3& v : piece->vertices) {
                double w[3];
                for (int r = 0; r < 3; ++r)
                    w[r] = position[r] + double(s.rotation.m[r]) * v.x +
                           double(s.rotation.m[r + 4]) * v.y + double(s.rotation.m[r + 8]) * v.z;
                // The maximum is the lowest point: with down (0, 0, -1), vertices at z = 0 and z =
                // -0.5 give 0 and 0.5, and 0.5 stays.
                lowest_ = std::max(lowest_, along(down_, w[0], w[1], w[2]));
                active_ = true;
            }
    }
}

std::string FallWatch::check(const Simulation& simulation) {
    if (!active_ || warned_)
        return "";
    for (std::size_t i = 0; i < simulation.entries.size() && i < sizes_.size(); ++i) {
        const RigidBody& body = *simulation.entries[i].body;
        if (body.fixed())
            continue;
        const Vec3& p = body.current->position;
        const double below = along(down_, p.x, p.y, p.z) - lowest_;
        // A body of size 0.5 m must be over 500 m below. The 1e-6 keeps the limit above zero for a
        // body without extent, and a NaN depth counts as not fallen.
        if (!(below > FallDepth * std::max(sizes_[i], 1e-6)))
            continue;
        warned_ = true;
        std::ostringstream text;
        text.setf(std::ios::fixed);
        text.precision(0);
        text << bodyName(body) << " fell " << below << " m below the lowest fixed body, more than "
             << FallDepth << " times its size: it has left the scene";
        return text.str();
    }
    return "";
}
