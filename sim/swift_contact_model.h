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

    std::unique_ptr<CollisionScene> scene;
    std::vector<RigidBody*> bodiesById; // indexed by the kit's object identifier
};
