#pragma once

#include <cstddef>
#include <vector>

#include "sim/contact_model.h"
#include "sim/rigid_body.h"

// A contact model that records what it is told and answers detections from a script.
class ScriptedModel : public ContactModel {
  public:
    struct Registration {
        RigidBody* body;
        GeometryList* pieces;
        int fixed;
    };
    struct Transform {
        int contactId;
        const Mat4* rotation;
        const BodyState* state;
        Vec3 position; // copied: the state buffer is reused
    };

    int addBody(RigidBody* body, GeometryList* pieces, int fixed) override {
        registrations.push_back({body, pieces, fixed});
        ContactModel::addBody(body, pieces, fixed);
        return nextId < 0 ? nextId : nextId++;
    }
    void setBodyTransform(int contactId, const Mat4* rotation, const BodyState* state) override {
        transforms.push_back({contactId, rotation, state, state->position});
    }
    int detectContacts() override {
        ++detections;
        return next < script.size() ? script[next++] : fallback;
    }

    std::vector<int> script; // answers of the first detections
    std::size_t next = 0;
    int fallback = DetectAccept; // answer once the script is used up
    int nextId = 0;              // contactId handed out; negative: refuse every body
    int detections = 0;
    std::vector<Registration> registrations;
    std::vector<Transform> transforms;
};
