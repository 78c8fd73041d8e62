#include "sim/contact_snapshot.h"

#include "sim/contact_model.h"
#include "sim/rigid_body.h"

std::vector<ContactMark> contactSnapshot(const ContactModel& model) {
    std::vector<ContactMark> marks;
    for (int i = 0; i < model.contactCount && i < ContactModel::ContactCapacity; ++i) {
        const Contact& c = model.contacts[i];
        if (c.body0 == nullptr) {
            continue;
        }
        const BodyState& s = *c.body0->current;
        ContactMark mark;
        mat4TransformPoint(&mark.point, &s.rotation, &c.point0);
        vec3AddTo(&mark.point, &s.position);
        mark.normal = c.normal;
        marks.push_back(mark);
    }
    return marks;
}
