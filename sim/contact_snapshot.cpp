#include "sim/contact_snapshot.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "math/pair_key.h"
#include "sim/contact_model.h"
#include "sim/rigid_body.h"

namespace {

// Which of two bodies in contact pushes the other: a fixed one, else one asleep.
int pushRank(const RigidBody& body) {
    return body.fixed() ? 2 : body.asleep ? 1 : 0;
}

std::uint64_t bodyPairKey(const RigidBody* a, const RigidBody* b) {
    return orderedPairKey(a->sceneIndex, b->sceneIndex);
}

} // namespace

std::vector<ContactMark> contactSnapshot(const ContactModel& model) {
    std::vector<ContactMark> marks;
    if (model.trace.detections - model.trace.pairsDetection > ContactMarkDetections) {
        return marks;
    }
    std::unordered_map<std::uint64_t, float> impulses;
    for (const ResolvedPair& p : model.trace.resolvedPairs) {
        impulses[bodyPairKey(p.body0, p.body1)] = std::fabs(p.impulse);
    }
    for (const DetectedPair& c : model.trace.detectedPairs) {
        if (c.body0 == nullptr) {
            continue;
        }
        const BodyState& s = *c.body0->current;
        ContactMark mark;
        mat4TransformPoint(&mark.point, &s.rotation, &c.point0);
        vec3AddTo(&mark.point, &s.position);
        mark.normal = c.normal;
        // A first body that pushes the second (a floor): the mark goes on the second one,
        // across the gap, pointing into it.
        if (c.body1 != nullptr && pushRank(*c.body0) > pushRank(*c.body1)) {
            Vec3 across;
            vec3Scale(&across, &c.normal, c.gap);
            vec3SubFrom(&mark.point, &across);
            mark.normal = {-c.normal.x, -c.normal.y, -c.normal.z};
        }
        if (c.body1 != nullptr) {
            const auto found = impulses.find(bodyPairKey(c.body0, c.body1));
            mark.impulse = found == impulses.end() ? 0.0f : found->second;
        }
        marks.push_back(mark);
    }
    return marks;
}
