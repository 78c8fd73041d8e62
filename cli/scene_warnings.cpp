#include "cli/scene_warnings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "cli/float_text.h"
#include "sim/body_name.h"
#include "sim/simulation.h"
#include "sim/swift_contact_model.h"

namespace {

// Overlapping pairs listed by name; a pile placed into itself would bury everything else.
constexpr int OverlapsListed = 10;
// Overlapping pairs counted: a thousand bodies placed in one spot are half a million pairs.
constexpr int OverlapsCounted = 100;

// A speed every simulated body reaches (m/s): positions must resolve its advance in one
// sub-step by this many float steps, or the motion is mostly rounding.
constexpr double ReferenceSpeed = 1.0;
constexpr double ResolvedSteps = 8.0;

void place(SwiftContactModel& model, const RigidBody& body) {
    model.setBodyTransform(body.contactId, &body.current->rotation, body.current);
}

struct Overlaps {
    std::vector<std::pair<int, int>> pairs; // entry indices
    bool complete = true;                   // false: OverlapsCounted found, the list stopped
};

// Pairs of bodies that overlap at their current states, as the kit lists them when every pair
// is asked for.
Overlaps overlappingPairs(Simulation& simulation) {
    Overlaps found;
    auto* model = dynamic_cast<SwiftContactModel*>(simulation.contactModel.get());
    if (model == nullptr)
        return found;
    for (const BodyEntry& entry : simulation.entries)
        place(*model, *entry.body);
    model->forEachPlacedOverlap([&found](const RigidBody& a, const RigidBody& b) {
        if (static_cast<int>(found.pairs.size()) == OverlapsCounted) {
            found.complete = false;
            return false;
        }
        found.pairs.emplace_back(std::min(a.entryIndex, b.entryIndex),
                                 std::max(a.entryIndex, b.entryIndex));
        return true;
    });
    std::sort(found.pairs.begin(), found.pairs.end());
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
