/*
 * Places each stored pair by its body's current state, so a mark follows the body between
 * detections while its normal stays as detected.
 */
#include "sim/contact_snapshot.h"

#include "sim/contact_model.h"
#include "sim/rigid_body.h"

std::vector<ContactMark> contactSnapshot(const ContactModel& model) {
    std::vector<ContactMark> marks;
    // At a difference of 20 the pairs still show; at 21 the list is empty.
    if (model.detections - model.pairsDetection > ContactMarkDetections) {
        return marks;
    }
    for (const DetectedPair& c : model.detectedPairs) {
        if (c.body0 == nullptr) {
            continue;
        }
        const BodyState& s = *c.body0->current;
        ContactMark mark;
        // The rotation gives only the offset from the centre of mass, so the position is added
        // next.
        mat4TransformPoint(&mark.point, &s.rotation, &c.point0);
        vec3AddTo(&mark.point, &s.position);
        mark.normal = c.normal;
        marks.push_back(mark);
    }
    return marks;
}
