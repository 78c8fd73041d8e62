/*
 * Shortens a pass so that a fast pair uses up at most GapShare of its gap; nextTrial turns that
 * length into an end time.
 */
#include "sim/meeting_pass.h"

#include <algorithm>

#include "sim/contact_model.h"
#include "sim/contact_support.h"
#include "sim/rigid_body.h"

float MeetingPass::limit(const ContactModel& model, float rest) {
    if (model.trace.pairsDetection != model.trace.detections)
        return rest; // the contact list is of an earlier detection
    const float fast = model.bounceThresholdInForce();
    float pass = rest;
    for (const Contact& c : model.contacts) {
        // Negated so that a NaN gap is skipped along with zero and negative ones.
        if (!(c.gap > 0.0f) || (c.body0->still() && c.body1->still()))
            continue;
        float closing = -c.normalVelocity; // m/s
        for (int k = 0; k < c.supportCount; ++k)
            closing = std::max(closing, -supportNormalVelocity(c, k));
        // The tightest pair decides: at 4 m/s, if that exceeds fast, a 0.01 m gap cuts a longer
        // pass to 0.00125 s.
        if (closing > fast && closing * pass > GapShare * c.gap)
            pass = GapShare * c.gap / closing;
    }
    return pass;
}

float MeetingPass::nextTrial(const ContactModel& model, float reached, float end) {
    const float rest = end - reached;
    const float pass = limit(model, rest);
    const float trial = reached + pass;
    return pass < rest && trial > reached && trial < end ? trial : end;
}
