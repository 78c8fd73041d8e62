#pragma once

#include <memory>
#include <vector>

#include "sim/contact_model.h"

class CollisionScene;

// The contact model used in practice: bodies' meshes are registered with the collision kit,
// which reports intersections and the pairs within the tolerance after every pass.
class SwiftContactModel : public ContactModel {
  public:
    SwiftContactModel();
    ~SwiftContactModel() override;

    int addBody(RigidBody* body, GeometryList* pieces, int fixed) override;
    void setBodyTransform(int contactId, const Mat4* rotation, const BodyState* state) override;
    int detectContacts() override;

    // Pairs are asked for a little beyond the tolerance: a pair that would close its gap
    // within the pass must be in the list before it gets there. Beyond the tolerance a pair
    // only ever gets the impulse that keeps it from closing in on the resting gap too fast
    // (pairs left out came into reach after the impulses of their neighbours and met in
    // interpenetration: columns of cubes halved four times per sub-step).
    static constexpr float ReachShare = 4.0f;
    float reach() const { return ReachShare * tolerance; } // m

    std::unique_ptr<CollisionScene> scene;
    std::vector<RigidBody*> bodiesById; // indexed by the kit's object identifier
};
