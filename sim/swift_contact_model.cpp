/*
 * Bridges the simulation and the collision kit: bodies go in as meshes, placements follow, and the
 * kit's parallel answer arrays come back as contacts. setBodyTransform records each placement it
 * hands over, and findAcceptedOverlaps relies on that record to put the bodies back after its own
 * query at the accepted states. detectContacts runs the world's query and passes the answers to
 * detectFrom, which also serves the islands with contexts of their own. A new overlap ends as
 * DetectIntersect, no approaching contact as DetectAccept, and anything else is resolved first.
 */
#include "sim/swift_contact_model.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "collision/collision_scene.h"
#include "math/pair_key.h"
#include "sim/rigid_body.h"
#include "sim/swift_islands.h"

namespace {

// A view of one piece's records as the kit reads them, in body coordinates: the kit copies
// what it keeps while it registers the body, so the records need no copy of their own.
static_assert(std::is_standard_layout_v<Vec3> && sizeof(Vec3) == 3 * sizeof(float) &&
              offsetof(Vec3, x) == 0 && offsetof(Vec3, y) == sizeof(float) &&
              offsetof(Vec3, z) == 2 * sizeof(float));
// The indices must come first and the size be a whole number of ints, because kitPiece passes a
// pointer to the first triangle's indices and a stride counted in ints.
static_assert(std::is_standard_layout_v<Triangle> && offsetof(Triangle, indices) == 0 &&
              sizeof(Triangle) % sizeof(int) == 0);
// Strides count elements, not bytes: 3 floats from one vertex to the next. An empty list becomes a
// null pointer with count 0, since element 0 of an empty vector may not be touched.
MeshPiece kitPiece(const Geometry& g) {
    MeshPiece p;
    p.floatVertices = g.vertices.empty() ? nullptr : &g.vertices[0].x;
    p.triangles = g.triangles.empty() ? nullptr : g.triangles[0].indices;
    p.vertexCount = g.vertexCount();
    p.triangleCount = g.triangleCount();
    p.vertexStride = sizeof(Vec3) / sizeof(float);
    p.triangleStride = sizeof(Triangle) / sizeof(int);
    return p;
}

} // namespace

SwiftContactModel::SwiftContactModel() : scene(std::make_unique<CollisionScene>(true)) {}

SwiftContactModel::~SwiftContactModel() = default;

// Returns the kit's identifier, which indexes bodiesById and placements, or -1 if the kit refuses.
// Null `pieces` leaves `meshes` empty and takes the pieced path.
int SwiftContactModel::addBody(RigidBody* body, GeometryList* pieces, int fixed) {
    // The tables grow even for a body the kit refuses, so that rows stay the bodies'
    // creation indices.
    ContactModel::addBody(body, pieces, fixed);
    int id = -1;
    bool added = false;
    std::vector<MeshPiece> meshes;
    if (pieces)
        meshes.reserve(pieces->count());
    for (int i = 0; pieces && i < pieces->count(); ++i)
        meshes.push_back(kitPiece(*(*pieces)[i]));
    if (meshes.size() == 1) {
        added = scene->Add_Object(meshes[0], &id, fixed != 0, reach());
    } else {
        std::vector<double> enlargements(meshes.size(), reach());
        added = scene->Add_Pieced_Object(meshes, &id, fixed != 0, enlargements);
    }
    if (!added)
        return -1; // the kit has said why; the body records the refusal
    // Both tables grow together, so one bounds check serves both: id 100 with 100 slots makes 200.
    // New slots hold no body and the identity rotation with no translation.
    if (id >= static_cast<int>(bodiesById.size())) {
        bodiesById.resize(bodiesById.size() + 100, nullptr);
        placements.resize(bodiesById.size(), Placement{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}});
    }
    bodiesById[id] = body;
    return id;
}

void SwiftContactModel::setThreads(int threads) {
    scene->setThreads(threads);
}

int SwiftContactModel::threads() const {
    return scene->threads();
}

// Null also for a slot inside the table that no body was registered under.
RigidBody* SwiftContactModel::bodyOfKitId(int id) const {
    return id >= 0 && id < static_cast<int>(bodiesById.size()) ? bodiesById[id] : nullptr;
}

// Uses the placements the kit holds now and leaves the model's overlap lists alone. The every-pair
// setting stays on afterwards; detectContacts sets it anew before its own query.
void SwiftContactModel::forEachPlacedOverlap(
    const std::function<bool(const RigidBody&, const RigidBody&)>& visit) {
    scene->setEveryPair(true);
    int count = 0;
    const int* ids = nullptr;
    if (scene->Query_Contact_Determination(tolerance, nullptr, nullptr, nullptr, nullptr, nullptr))
        scene->Overlapping_Pairs(&count, &ids, nullptr, nullptr, nullptr);
    for (int k = 0; k < count; ++k) {
        const RigidBody* a = bodyOfKitId(ids[2 * k]);
        const RigidBody* b = bodyOfKitId(ids[2 * k + 1]);
        if (a != nullptr && b != nullptr && !visit(*a, *b))
            return;
    }
}

// Transposes the 3x3 part: row 1, column 2 goes from m[9] to out[5].
void SwiftContactModel::kitPlacement(const Mat4& rotation, const BodyState& state, double out[12]) {
    // Row r, column c of the column-major Mat4 is at r + 4c.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            out[3 * row + col] = rotation.m[row + 4 * col];
    }
    out[9] = state.position.x;
    out[10] = state.position.y;
    out[11] = state.position.z;
}

void SwiftContactModel::place(int id, const double values[12]) {
    scene->Set_Transformation(id, values, values + 9); // a non-finite one keeps the body out
}

// The values are stored as well as sent, so that findAcceptedOverlaps can restore them.
void SwiftContactModel::setBodyTransform(int contactId, const Mat4* rotation,
                                         const BodyState* state) {
    if (contactId < 0)
        return; // never registered
    double* values = placements[contactId].values;
    kitPlacement(*rotation, *state, values);
    place(contactId, values);
}

// Places the bodies from a local array instead of through setBodyTransform, so `placements` still
// holds the tentative transformations for the loop at the end.
void SwiftContactModel::findAcceptedOverlaps() {
    for (int id = 0; id < static_cast<int>(bodiesById.size()); ++id) {
        if (const RigidBody* body = bodiesById[id]) {
            double values[12];
            kitPlacement(body->current->rotation, *body->current, values);
            place(id, values);
        }
    }
    int count = 0;
    const int* ids = nullptr;
    overlaps.accepted.clear();
    scene->setLengthScale(tolerance);
    scene->setEveryPair(true);
    if (scene->Query_Contact_Determination(reach(), nullptr, nullptr, nullptr, nullptr, nullptr)) {
        scene->Overlapping_Pairs(&count, &ids, nullptr, nullptr, nullptr);
        for (int i = 0; i < count; ++i)
            overlaps.accepted.push_back(orderedPairKey(ids[2 * i], ids[2 * i + 1]));
    }
    // Set even when nothing overlaps: an empty list is then an answer, and later detections need
    // not ask again while this stays set.
    overlaps.known = true;
    for (int id = 0; id < static_cast<int>(bodiesById.size()); ++id) {
        if (bodiesById[id])
            place(id, placements[id].values);
    }
}

// makeContact caps the corners by the first constant, while detectFrom steps through the kit's
// array by the second.
static_assert(Contact::SupportCornersAtMost == CollisionScene::SupportCornersAtMost);

// `p` holds the point on body0, then the one on body1. The identifiers are used as indices
// unchecked, so they must come from the kit; a pair of one body with itself or with an empty slot
// is turned down.
bool SwiftContactModel::makeContact(ContactModel& context, const int ids[2], const double p[6],
                                    const double n[3], float gap, const int* supportCount,
                                    const double* support, Contact* c) const {
    RigidBody* body0 = bodiesById[ids[0]];
    RigidBody* body1 = bodiesById[ids[1]];
    if (body0 == body1 || body0 == nullptr || body1 == nullptr)
        return false;
    c->point0 = Vec3{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    c->point1 = Vec3{static_cast<float>(p[3]), static_cast<float>(p[4]), static_cast<float>(p[5])};
    c->normal = Vec3{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
    c->body0 = body0;
    c->body1 = body1;
    context.evaluateContact(c);
    context.setGap(c, gap);
    // Overlaps come with a null count, which gives 0 corners; fewer than two are not passed on as
    // a support.
    const int corners = supportCount ? std::min(*supportCount, Contact::SupportCornersAtMost) : 0;
    if (corners >= 2) {
        // Corners in body0's coordinates, as offsets from the contact point in the world.
        Vec3 offsets[Contact::SupportCornersAtMost];
        float gaps[Contact::SupportCornersAtMost];
        for (int k = 0; k < corners; ++k) {
            // Four doubles per corner: its position, then its gap. Subtracting before narrowing to
            // float keeps the digits of a small offset between large coordinates.
            const double* corner = support + 4 * k;
            const Vec3 local{static_cast<float>(corner[0] - p[0]),
                             static_cast<float>(corner[1] - p[1]),
                             static_cast<float>(corner[2] - p[2])};
            mat4TransformPoint(&offsets[k], &body0->current->rotation, &local);
            gaps[k] = static_cast<float>(corner[3]);
        }
        context.setSupport(c, corners, offsets, gaps);
    }
    return true;
}

// Built on the first call and owned by the model, so later calls return the same object.
IslandDetection* SwiftContactModel::islandDetection() {
    if (!islands_)
        islands_ = std::make_unique<SwiftIslands>(*this);
    return islands_.get();
}

// The accepted overlaps must be known first: finding them moves the bodies, runs another query and
// changes the every-pair setting, all of which would spoil the query below.
int SwiftContactModel::detectContacts() {
    if (!overlaps.known)
        findAcceptedOverlaps();
    KitAnswers a;
    ++trace.detections;
    scene->setLengthScale(tolerance);
    // Halving needs only the first overlap; parting the known ones needs them all, and the
    // other pairs.
    scene->setEveryPair(!overlaps.accepted.empty());
    a.overlap = scene->Query_Contact_Determination(reach(), &a.pairs, &a.ids, &a.distances,
                                                   &a.points, &a.normals);
    scene->Support_Regions(&a.supportCounts, &a.support);
    if (a.overlap)
        scene->Overlapping_Pairs(&a.overlaps, &a.overlapIds, &a.depths, &a.overlapPoints,
                                 &a.overlapNormals);
    return detectFrom(*this, a);
}

// Bodies are looked up in this model, but all results are written to `context`, which lets islands
// share the model.
int SwiftContactModel::detectFrom(ContactModel& context, const KitAnswers& a) const {
    context.overlaps.tentative.clear();
    if (a.overlap) {
        for (int i = 0; i < a.overlaps; ++i)
            context.overlaps.tentative.push_back(
                orderedPairKey(a.overlapIds[2 * i], a.overlapIds[2 * i + 1]));
        // One pair that did not overlap before is enough to reject the pass, so this comes before
        // any change to the contacts.
        for (std::uint64_t key : context.overlaps.tentative) {
            if (!context.overlaps.overlappedBefore(key))
                return DetectIntersect; // the contact list is left as it was
        }
    }
    // Returning here leaves the contact list and the recorded pairs untouched too.
    if (a.pairs == 0 && a.overlaps == 0)
        return DetectAccept;
    context.trace.detectedPairs.clear();
    context.trace.pairsDetection = context.trace.detections;

    // Contacts are judged with the accepted states, though found in the tentative ones.
    // Overlaps the accepted states had already are contacts at a negative gap.
    context.contacts.clear();
    bool approach = false;
    // Near pairs come first, then overlaps, in one index. With 3 pairs and 2 overlaps, i = 3 is
    // overlap k = 0, and a depth of 0.002 becomes a gap of -0.002.
    for (int i = 0; i < a.pairs + a.overlaps; ++i) {
        Contact c;
        const bool near = i < a.pairs;
        const int k = near ? i : i - a.pairs;
        // Tentative states, m; negative: overlapping by that depth.
        const float gap =
            near ? static_cast<float>(a.distances[k]) : -static_cast<float>(a.depths[k]);
        // Per pair the arrays advance by 2 identifiers, 6 point coordinates and 3 normal
        // components, so k = 1 starts at 2, 6 and 3.
        const bool made =
            near ? makeContact(context, a.ids + 2 * k, a.points + 6 * k, a.normals + 3 * k, gap,
                               a.supportCounts + k,
                               a.support + 4 * CollisionScene::SupportCornersAtMost * k, &c)
                 : makeContact(context, a.overlapIds + 2 * k, a.overlapPoints + 6 * k,
                               a.overlapNormals + 3 * k, gap, nullptr, nullptr, &c);
        if (!made)
            continue;
        // Recorded before the test for still bodies, so the trace also shows pairs at rest.
        context.trace.detectedPairs.push_back({c.body0, c.point0, c.normal, c.body1, gap});
        if (c.body0->still() && c.body1->still())
            continue; // neither moves (fixed or asleep): nothing to resolve
        // Once one contact approaches, the rest are not asked, but they still join the list to be
        // resolved together.
        approach = approach || context.approaching(c);
        context.contacts.push_back(c);
    }
    // Needs the finished list, and runs before the return so that it also happens when nothing
    // approaches.
    context.recallApproaches();
    if (!approach)
        return DetectAccept;
    context.resolveContacts();
    return DetectResolved;
}
