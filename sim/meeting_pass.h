#pragma once

class ContactModel;

// How long the next pass may be so that pairs already within reach and closing fast meet in it.
//
// Interpenetration is only looked for at the end of a pass, and the gap keeping slows a pair
// found about to meet only as far as its gap needs: a falling body reaches the resting gap at
// nearly its full speed. The next pass, the whole rest of the sub-step, would end with the pair
// deep in each other, and halving would take a try for every factor of two between that pass
// and the gap over the speed before the pair is found touching. Instead the pass is kept short
// enough that such a pair closes by at most a share of its gap; its contact is then found as it
// meets, and the impact is resolved there.
//
// From the contacts of the latest detection, when it found any: the gaps it measured (the
// states it saw are the accepted ones now, m) and the normal velocities of the contact points
// and of their support corners (from the momenta, with which the next pass moves the bodies,
// m/s). Only pairs closing faster than the bounce threshold are looked at: resting contacts
// close by a step of gravity every pass, which the gap keeping takes up.
struct MeetingPass {
    // Share of its gap a fast pair may close by in one pass.
    static constexpr float GapShare = 0.5f;

    // The length of the next pass, s: `rest` (the rest of the sub-step) unless a fast pair
    // would close by more than its share of the gap in it, then less (and more than 0).
    static float limit(const ContactModel& model, float rest);
    // Where the pass after one accepted at `reached` ends, s within the sub-step: at `end`, or
    // earlier by the limit where float time can tell the two apart.
    static float nextTrial(const ContactModel& model, float reached, float end);
};
