#include "sim/contact_model.h"

int ContactModel::addBody(RigidBody* /*body*/, GeometryList* /*pieces*/, int /*fixed*/) {
    const int n = tableSize_;
    friction.ensure(n + 1);
    restitution.ensure(n + 1);
    // The new body's row and column; the diagonal is never read.
    for (int k = 0; k < n; ++k) {
        friction(n, k) = defaultFriction;
        friction(k, n) = defaultFriction;
        restitution(n, k) = defaultRestitution;
        restitution(k, n) = defaultRestitution;
    }
    tableSize_ = n + 1;
    return 0;
}

void ContactModel::setBodyTransform(int /*contactId*/, const Mat4* /*rotation*/,
                                    const BodyState* /*state*/) {}

int ContactModel::detectContacts() {
    return DetectAccept;
}
