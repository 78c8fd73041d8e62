#include "sim/swift_contact_model.h"

#include <vector>

#include "collision/collision_scene.h"
#include "sim/rigid_body.h"

namespace {

// One piece as the kit takes it: doubles and plain vertex indices, in body coordinates.
struct KitPiece {
    explicit KitPiece(const Geometry& g) {
        vertices.reserve(3 * g.vertices.size());
        for (const Vec3& v : g.vertices) {
            vertices.push_back(v.x);
            vertices.push_back(v.y);
            vertices.push_back(v.z);
        }
        triangles.reserve(3 * g.triangles.size());
        for (const Triangle& t : g.triangles)
            triangles.insert(triangles.end(), t.indices, t.indices + 3);
    }
    MeshPiece piece() const {
        return {vertices.data(), triangles.data(), static_cast<int>(vertices.size() / 3),
                static_cast<int>(triangles.size() / 3)};
    }
    std::vector<double> vertices;
    std::vector<int> triangles;
};

} // namespace

SwiftContactModel::SwiftContactModel() : scene(std::make_unique<CollisionScene>(true)) {}

SwiftContactModel::~SwiftContactModel() = default;

int SwiftContactModel::addBody(RigidBody* body, GeometryList* pieces, int fixed) {
    // The tables grow even for a body the kit refuses, so that rows stay the bodies'
    // creation indices.
    ContactModel::addBody(body, pieces, fixed);
    int id = -1;
    bool added = false;
    std::vector<KitPiece> kitPieces;
    if (pieces)
        kitPieces.reserve(pieces->count());
    for (int i = 0; pieces && i < pieces->count(); ++i)
        kitPieces.emplace_back(*(*pieces)[i]);
    if (kitPieces.size() == 1) {
        added = scene->Add_Object(kitPieces[0].piece(), &id, fixed != 0, reach());
    } else {
        std::vector<MeshPiece> meshes;
        for (const KitPiece& p : kitPieces)
            meshes.push_back(p.piece());
        std::vector<double> enlargements(meshes.size(), reach());
        added = scene->Add_Pieced_Object(meshes, &id, fixed != 0, enlargements);
    }
    if (!added)
        return -1; // the kit has said why; the body records the refusal
    if (id >= static_cast<int>(bodiesById.size()))
        bodiesById.resize(bodiesById.size() + 100, nullptr);
    bodiesById[id] = body;
    return id;
}

void SwiftContactModel::setBodyTransform(int contactId, const Mat4* rotation,
                                         const BodyState* state) {
    if (contactId < 0)
        return; // never registered
    // Row-major for the kit: row r, column c of the column-major Mat4 is at r + 4c.
    double r[9];
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            r[3 * row + col] = rotation->m[row + 4 * col];
    }
    const double t[3] = {state->position.x, state->position.y, state->position.z};
    scene->Set_Transformation(contactId, r, t); // a non-finite one keeps the body out
}

int SwiftContactModel::detectContacts() {
    int pairs = 0;
    const int* ids = nullptr;
    const double* points = nullptr;
    const double* normals = nullptr;
    const double* distances = nullptr;
    ++detections;
    if (scene->Query_Contact_Determination(reach(), &pairs, &ids, &distances, &points, &normals))
        return DetectIntersect; // the contact list is left as it was
    if (pairs == 0)
        return DetectAccept;
    detectedPairs.clear();
    pairsDetection = detections;

    // Contacts are judged with the accepted states, though found in the tentative ones.
    contacts.clear();
    bool approach = false;
    for (int i = 0; i < pairs; ++i) {
        RigidBody* body0 = bodiesById[ids[2 * i]];
        RigidBody* body1 = bodiesById[ids[2 * i + 1]];
        if (body0 == body1 || body0 == nullptr || body1 == nullptr)
            continue;
        Contact c;
        const double* p = points + 6 * i;
        const double* n = normals + 3 * i;
        c.point0 =
            Vec3{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
        c.point1 =
            Vec3{static_cast<float>(p[3]), static_cast<float>(p[4]), static_cast<float>(p[5])};
        c.normal =
            Vec3{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
        c.body0 = body0;
        c.body1 = body1;
        detectedPairs.push_back({body0, c.point0, c.normal});
        evaluateContact(&c);
        setGap(&c, static_cast<float>(distances[i]));
        approach = approach || approaching(c);
        contacts.push_back(c);
    }
    if (!approach)
        return DetectAccept;
    resolveContacts();
    return DetectResolved;
}
