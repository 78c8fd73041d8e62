#include "cli/scene_warnings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "cli/float_text.h"
#include "collision/collision_scene.h"
#include "sim/body_name.h"
#include "sim/simulation.h"
#include "sim/swift_contact_model.h"

namespace {

// Overlapping pairs listed by name; a pile placed into itself would bury everything else.
constexpr int OverlapsListed = 10;
// Overlapping pairs counted: each costs a query of the kit, and a thousand bodies placed in
// one spot are half a million pairs.
constexpr int OverlapsCounted = 100;

// A speed every simulated body reaches (m/s): positions must resolve its advance in one
// sub-step by this many float steps, or the motion is mostly rounding.
constexpr double ReferenceSpeed = 1.0;
constexpr double ResolvedSteps = 8.0;

struct Box {
    double low[3] = {std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
    double high[3] = {-std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity()};
};

// The world box (m) of a body's pieces at its current state.
Box worldBox(const RigidBody& body) {
    Box box;
    const BodyState& s = *body.current;
    for (const auto& piece : *body.pieces)
        for (const Vec3& v : piece->vertices) {
            const double local[3] = {v.x, v.y, v.z};
            const double origin[3] = {s.position.x, s.position.y, s.position.z};
            for (int r = 0; r < 3; ++r) {
                double w = origin[r];
                for (int c = 0; c < 3; ++c)
                    w += double(s.rotation.m[r + 4 * c]) * local[c];
                box.low[r] = std::min(box.low[r], w);
                box.high[r] = std::max(box.high[r], w);
            }
        }
    return box;
}

bool boxesMeet(const Box& a, const Box& b, double reach) {
    for (int r = 0; r < 3; ++r)
        if (a.low[r] > b.high[r] + reach || b.low[r] > a.high[r] + reach)
            return false;
    return true;
}

bool overlapping(CollisionScene& kit, double tolerance) {
    return kit.Query_Contact_Determination(tolerance, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void place(SwiftContactModel& model, const RigidBody& body) {
    model.setBodyTransform(body.contactId, &body.current->rotation, body.current);
}

// Takes a body out of the kit's queries until it is placed again.
void setAside(CollisionScene& kit, const RigidBody& body) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double rotation[9] = {nan, nan, nan, nan, nan, nan, nan, nan, nan};
    const double translation[3] = {nan, nan, nan};
    kit.Set_Transformation(body.contactId, rotation, translation);
}

struct Overlaps {
    std::vector<std::pair<int, int>> pairs; // entry indices
    bool complete = true;                   // false: OverlapsCounted found, the search stopped
};

// Pairs of bodies that overlap at their current states. The kit says only whether some pair
// overlaps; the pairs whose boxes meet are then asked one at a time, with every other body
// set aside.
Overlaps overlappingPairs(Simulation& simulation) {
    Overlaps found;
    std::vector<std::pair<int, int>>& pairs = found.pairs;
    auto* model = dynamic_cast<SwiftContactModel*>(simulation.contactModel.get());
    if (model == nullptr || !model->scene)
        return found;
    CollisionScene& kit = *model->scene;
    std::vector<const RigidBody*> bodies;
    for (const BodyEntry& entry : simulation.entries)
        bodies.push_back(entry.body.get());
    for (const RigidBody* body : bodies)
        place(*model, *body);
    if (!overlapping(kit, model->tolerance))
        return found;

    std::vector<Box> boxes;
    for (const RigidBody* body : bodies) {
        boxes.push_back(worldBox(*body));
        setAside(kit, *body);
    }
    const int n = static_cast<int>(bodies.size());
    for (int i = 0; i < n && found.complete; ++i) {
        if (bodies[i]->contactId < 0)
            continue;
        for (int j = i + 1; j < n && found.complete; ++j) {
            const bool bothFixed = bodies[i]->inverseMass == 0.0f && bodies[j]->inverseMass == 0.0f;
            if (bodies[j]->contactId < 0 || bothFixed ||
                !boxesMeet(boxes[i], boxes[j], model->tolerance))
                continue;
            place(*model, *bodies[i]);
            place(*model, *bodies[j]);
            if (overlapping(kit, model->tolerance)) {
                pairs.emplace_back(i, j);
                found.complete = static_cast<int>(pairs.size()) < OverlapsCounted;
            }
            setAside(kit, *bodies[i]);
            setAside(kit, *bodies[j]);
        }
    }
    for (const RigidBody* body : bodies)
        place(*model, *body);
    overlapping(kit, model->tolerance); // the kit's last query is at the initial states again
    return found;
}

void warnAboutOverlaps(Simulation& simulation, const std::string& sceneFile,
                       Diagnostics& diagnostics) {
    const Overlaps found = overlappingPairs(simulation);
    const std::vector<std::pair<int, int>>& pairs = found.pairs;
    const int count = static_cast<int>(pairs.size());
    for (int k = 0; k < std::min(count, OverlapsListed); ++k) {
        const RigidBody& a = *simulation.entries[pairs[k].first].body;
        const RigidBody& b = *simulation.entries[pairs[k].second].body;
        diagnostics.warning(sceneFile, 0,
                            bodyName(a) + " and " + bodyName(b) +
                                " overlap where they start: they are pushed apart "
                                "over the first steps, not placed");
    }
    if (count > OverlapsListed)
        diagnostics.warning(sceneFile, 0,
                            (found.complete ? "" : "at least ") +
                                std::to_string(count - OverlapsListed) +
                                " more pairs of bodies overlap where they start");
}

void warnAboutMaxStep(const Simulation& simulation, const std::string& sceneFile,
                      Diagnostics& diagnostics) {
    const float step = simulation.maxStep;
    if (step < MinUsefulMaxStep) {
        diagnostics.warning(sceneFile, 0,
                            "maxTimeStep " + floatText(step) + " s is below " +
                                floatText(MinUsefulMaxStep) +
                                " s: float positions cannot advance by such sub-steps, and "
                                "the motion is lost");
        return;
    }
    // Float positions resolve less the farther they are from the origin.
    float farthest = 0.0f;
    for (const BodyEntry& entry : simulation.entries) {
        const Vec3& p = entry.body->current->position;
        if (entry.body->inverseMass > 0.0f)
            farthest = std::max({farthest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    if (!std::isfinite(farthest))
        return;
    const double spacing =
        double(std::nextafter(farthest, std::numeric_limits<float>::infinity())) - farthest;
    if (ReferenceSpeed * step < ResolvedSteps * spacing)
        diagnostics.warning(sceneFile, 0,
                            "maxTimeStep " + floatText(step) +
                                " s is too small for float positions as far out as " +
                                floatText(farthest) + " m: a body at " +
                                floatText(float(ReferenceSpeed)) + " m/s would move by less than " +
                                floatText(float(ResolvedSteps)) +
                                " steps of float resolution per sub-step");
}

} // namespace

void warnAboutScene(Simulation& simulation, const std::string& sceneFile,
                    Diagnostics& diagnostics) {
    warnAboutOverlaps(simulation, sceneFile, diagnostics);
    warnAboutMaxStep(simulation, sceneFile, diagnostics);
}
