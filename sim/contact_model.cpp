#include "sim/contact_model.h"

int ContactModel::addBody(RigidBody* /*body*/, GeometryList* /*pieces*/, int /*fixed*/) {
    // The new body's pairs with every earlier one hold the defaults; the diagonal is never read.
    friction.addBody(defaultFriction);
    restitution.addBody(defaultRestitution);
    ++tableSize_;
    return 0;
}

void ContactModel::setBodyTransform(int /*contactId*/, const Mat4* /*rotation*/,
                                    const BodyState* /*state*/) {}

int ContactModel::detectContacts() {
    return DetectAccept;
}
