#include "sim/contact_model.h"

#include <algorithm>
#include <iterator>

int ContactModel::addBody(RigidBody* /*body*/, GeometryList* /*pieces*/, int /*fixed*/) {
    // The new body's pairs with every earlier one hold the defaults; the diagonal is never read.
    materials.addBody();
    forgetAcceptedStates();
    return 0;
}

void ContactModel::setBodyTransform(int /*contactId*/, const Mat4* /*rotation*/,
                                    const BodyState* /*state*/) {}

int ContactModel::detectContacts() {
    return DetectAccept;
}

void ContactModel::statesAccepted() {
    overlaps.statesAccepted();
    if (passLength > 0.0f) {
        const float previous = previousPass_ < 0.0f ? passLength : previousPass_;
        const float steady = previous + 0.5f * passLength;
        lag_ = previousPass_ < 0.0f
                   ? steady
                   : lag_ + (steady - lag_) * std::min(1.0f, passLength / LagMemory);
        previousPass_ = passLength;
    }
}
