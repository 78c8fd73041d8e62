#include "sim/step_limit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/principal_axes.h"
#include "sim/simulation.h"

namespace {

float length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Body-frame directions along which the body's vertices spread most and least: the principal
// axes of their second moments about their mean. Taken from the vertices rather than the
// inertia so that fixed bodies, which have none, get theirs too.
void spreadAxes(const RigidBody& body, Vec3 axes[3]) {
    double sum[3] = {0, 0, 0}, products[3][3] = {};
    double count = 0;
    for (const auto& piece : *body.pieces) {
        for (const Vec3& v : piece->vertices) {
            const double p[3] = {v.x, v.y, v.z};
            for (int r = 0; r < 3; ++r) {
                sum[r] += p[r];
                for (int c = 0; c < 3; ++c)
                    products[r][c] += p[r] * p[c];
            }
            count += 1;
        }
    }
    Mat4 spread;
    for (int r = 0; r < 3 && count > 0; ++r) {
        for (int c = 0; c < 3; ++c)
            spread.m[r + 4 * c] =
                static_cast<float>(products[r][c] / count - sum[r] * sum[c] / (count * count));
    }
    const PrincipalAxes principal = principalAxes(spread);
    const double* q = principal.frame; // principal -> body
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double columns[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
        {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
        {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
    for (int a = 0; a < 3; ++a)
        axes[a] = Vec3{static_cast<float>(columns[a][0]), static_cast<float>(columns[a][1]),
                       static_cast<float>(columns[a][2])};
}

} // namespace

StepLimit::Box StepLimit::worldBox(const Shape& shape, const BodyState& s) {
    Box box;
    mat4TransformPoint(&box.centre, &s.rotation, &shape.middle);
    vec3AddTo(&box.centre, &s.position);
    float bounds[3] = {0, 0, 0};
    for (int a = 0; a < 3; ++a) {
        mat4TransformPoint(&box.axes[a], &s.rotation, &shape.axes[a]);
        box.half[a] = shape.half[a];
        bounds[0] += std::fabs(box.axes[a].x) * shape.half[a];
        bounds[1] += std::fabs(box.axes[a].y) * shape.half[a];
        bounds[2] += std::fabs(box.axes[a].z) * shape.half[a];
    }
    box.bounds = Vec3{bounds[0], bounds[1], bounds[2]};
    return box;
}

float StepLimit::Box::width(const Vec3& direction) const {
    float w = 0.0f;
    for (int a = 0; a < 3; ++a)
        w += 2.0f * half[a] * std::fabs(vec3Dot(&axes[a], &direction));
    return w;
}

float StepLimit::separation(const Box& a, const Box& b) {
    return std::max({std::fabs(a.centre.x - b.centre.x) - a.bounds.x - b.bounds.x,
                     std::fabs(a.centre.y - b.centre.y) - a.bounds.y - b.bounds.y,
                     std::fabs(a.centre.z - b.centre.z) - a.bounds.z - b.bounds.z});
}

float StepLimit::pairTime(const std::vector<BodyEntry>& entries, std::size_t i, std::size_t j,
                          const Box& a, const Box& b) const {
    // Still bodies neither move nor turn, whatever their states say.
    auto velocity = [&](std::size_t k) {
        return entries[k].body->still() ? Vec3{} : entries[k].body->current->velocity;
    };
    auto spinSpeed = [&](std::size_t k) {
        return entries[k].body->still()
                   ? 0.0f
                   : length(entries[k].body->current->angularVelocity) * shapes_[k].radius;
    };
    const Vec3 vi = velocity(i), vj = velocity(j);
    const Vec3 v{vi.x - vj.x, vi.y - vj.y, vi.z - vj.z}; // m/s, of i against j
    const float spin = spinSpeed(i) + spinSpeed(j);      // m/s
    // Along every axis the narrower box no wider than the other: it could end wholly inside
    // it, where no surfaces cross. Otherwise only passing right through is to be kept from.
    bool aFits = true, bFits = true;
    for (const Box* owner : {&a, &b}) {
        for (const Vec3& u : owner->axes) {
            aFits = aFits && a.width(u) <= b.width(u);
            bFits = bFits && b.width(u) <= a.width(u);
        }
    }
    float longest = std::numeric_limits<float>::infinity();
    for (const Box* owner : {&a, &b}) {
        for (const Vec3& u : owner->axes) {
            const float rate = std::fabs(vec3Dot(&v, &u)) + spin;
            const float wa = a.width(u), wb = b.width(u);
            const float room = aFits || bFits ? std::min(wa, wb) : wa + wb; // m
            if (rate > 0.0f)
                longest = std::min(longest, WidthShare * room / rate);
        }
    }
    return longest;
}

void StepLimit::learnShapes(const std::vector<BodyEntry>& entries) {
    for (std::size_t i = shapes_.size(); i < entries.size(); ++i) {
        const RigidBody& body = *entries[i].body;
        Shape shape;
        float lo[3], hi[3];
        std::fill(std::begin(lo), std::end(lo), std::numeric_limits<float>::infinity());
        std::fill(std::begin(hi), std::end(hi), -std::numeric_limits<float>::infinity());
        Vec3 axes[3];
        spreadAxes(body, axes);
        for (const auto& piece : *body.pieces) {
            for (const Vec3& v : piece->vertices) { // body frame, m from the centre of mass
                shape.radius = std::max(shape.radius, length(v));
                for (int a = 0; a < 3; ++a) {
                    const float d = vec3Dot(&v, &axes[a]);
                    lo[a] = std::min(lo[a], d);
                    hi[a] = std::max(hi[a], d);
                }
            }
        }
        shape.thickness = std::min({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
        for (int a = 0; a < 3; ++a) {
            shape.axes[a] = axes[a];
            shape.half[a] = 0.5f * (hi[a] - lo[a]);
            Vec3 along;
            vec3Scale(&along, &axes[a], 0.5f * (hi[a] + lo[a]));
            vec3AddTo(&shape.middle, &along);
        }
        if (!(shape.thickness > 0.0f) || !std::isfinite(shape.radius) ||
            !std::isfinite(shape.thickness))
            shape = Shape{}; // nothing to bound the step by
        shapes_.push_back(shape);
    }
    shapes_.resize(entries.size());
}

float StepLimit::limitTrial(const std::vector<BodyEntry>& entries, float reached, float trial) {
    learnShapes(entries);
    for (int i = static_cast<int>(all_.size()); i < static_cast<int>(entries.size()); ++i)
        all_.push_back(i);
    all_.resize(entries.size());
    return limitTrial(entries, all_, reached, trial, &scratch_);
}

float StepLimit::limitTrial(const std::vector<BodyEntry>& entries, std::span<const int> bodies,
                            float reached, float trial, Scratch* scratch) const {
    const float dt = trial - reached;
    const std::size_t n = bodies.size();
    auto shape = [&](std::size_t p) -> const Shape& { return shapes_[bodies[p]]; };
    std::vector<float>& speeds = scratch->speeds;
    float fastest = 0.0f; // m/s
    speeds.assign(n, 0.0f);
    for (std::size_t p = 0; p < n; ++p) {
        const RigidBody& body = *entries[bodies[p]].body;
        if (body.still())
            continue;
        const BodyState& s = *body.current;
        const float speed = length(s.velocity) + length(s.angularVelocity) * shape(p).radius;
        speeds[p] = std::isfinite(speed) ? speed : 0.0f;
        fastest = std::max(fastest, speeds[p]);
    }
    // No box is narrower along any direction than its least extent, and no pair closes faster
    // than the two fastest bodies: only a pair with a body thinner than that can need a limit.
    const float farthest = 2.0f * fastest * dt; // m
    std::vector<int>& thin = scratch->thin;
    thin.clear();
    for (std::size_t p = 0; p < n; ++p) {
        if (shape(p).thickness > 0.0f && WidthShare * shape(p).thickness < farthest)
            thin.push_back(static_cast<int>(p));
    }
    if (thin.empty())
        return trial;

    std::vector<char>& isThin = scratch->isThin;
    isThin.assign(n, 0);
    for (int j : thin)
        isThin[static_cast<std::size_t>(j)] = 1;
    std::vector<Box>& boxes = scratch->boxes;
    boxes.resize(n);
    for (std::size_t p = 0; p < n; ++p)
        boxes[p] = worldBox(shape(p), *entries[bodies[p]].body->current);
    float longest = dt; // s
    for (int t : thin) {
        const auto j = static_cast<std::size_t>(t);
        for (std::size_t i = 0; i < n; ++i) {
            // A pair of two thin bodies is looked at once, from the later.
            if (i == j || !(shape(i).thickness > 0.0f) || (isThin[i] && i > j))
                continue;
            const float closing = speeds[i] + speeds[j]; // m/s
            const float least = std::min(shape(i).thickness, shape(j).thickness);
            if (WidthShare * least >= closing * longest)
                continue; // not even the least room can be crossed
            if (separation(boxes[i], boxes[j]) > closing * longest)
                continue; // cannot meet within the pass as it stands
            longest =
                std::min(longest, pairTime(entries, bodies[i], bodies[j], boxes[i], boxes[j]));
        }
    }
    const float limited = reached + longest;
    // Beyond float resolution of the sub-step's time the pass cannot be shortened: leave it.
    return limited > reached ? std::min(limited, trial) : trial;
}
