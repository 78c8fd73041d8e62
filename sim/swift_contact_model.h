#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "sim/contact_model.h"

class CollisionScene;
class SwiftIslands;

// The contact model used in practice: bodies' meshes are registered with the collision kit,
// which reports intersections and the pairs within the tolerance after every pass.
class SwiftContactModel : public ContactModel {
  public:
    SwiftContactModel();
    ~SwiftContactModel() override;

    int addBody(RigidBody* body, GeometryList* pieces, int fixed) override;
    void setBodyTransform(int contactId, const Mat4* rotation, const BodyState* state) override;
    int detectContacts() override;
    IslandDetection* islandDetection() override;

    // One query's answers, as the kit hands them out.
    struct KitAnswers {
        bool overlap = false;
        int pairs = 0;
        const int* ids = nullptr;
        const double* distances = nullptr;
        const double* points = nullptr;
        const double* normals = nullptr;
        const int* supportCounts = nullptr;
        const double* support = nullptr;
        int overlaps = 0;
        const int* overlapIds = nullptr;
        const double* depths = nullptr;
        const double* overlapPoints = nullptr;
        const double* overlapNormals = nullptr;
    };
    // The transformation the kit takes for a state: rotation row-major, then the translation.
    static void kitPlacement(const Mat4& rotation, const BodyState& state, double out[12]);
    // detectContacts from the answers, with the contact list, the overlaps and the settings of
    // `context` (this model, or an island's).
    int detectFrom(ContactModel& context, const KitAnswers& answers) const;

  private:
    friend class SwiftIslands;
    // Queries the kit at the bodies' accepted states for the pairs that overlap there, then
    // puts the tentative transformations back.
    void findAcceptedOverlaps();
    void place(int id, const double values[12]);
    // A contact from the kit's answer for one pair; false for a pair without two bodies.
    // `support`: the kit's region for the pair (corner count, then its corners), or none.
    bool makeContact(ContactModel& context, const int ids[2], const double points[6],
                     const double normal[3], float gap, const int* supportCount,
                     const double* support, Contact* c) const;

  public:
    // Pairs are asked for a little beyond the tolerance: a pair that would close its gap
    // within the pass must be in the list before it gets there. Beyond the tolerance a pair
    // only ever gets the impulse that keeps it from closing in on the resting gap too fast;
    // a pair left out could come into reach after the impulses of its neighbours and meet in
    // interpenetration.
    static constexpr float ReachShare = 4.0f;
    float reach() const { return ReachShare * tolerance; } // m

    // Threads the kit measures contacts with; the motion is the same on any number.
    void setThreads(int threads);
    int threads() const;
    // The body registered under the kit's object identifier `id`; null for none.
    RigidBody* bodyOfKitId(int id) const;
    // Calls `visit` for each pair of bodies that overlap where the kit has them placed, in the
    // order the kit lists them when every pair is asked for, until `visit` returns false.
    void forEachPlacedOverlap(const std::function<bool(const RigidBody&, const RigidBody&)>& visit);
    // The kit itself, for tests and benchmarks that read its counters or ask it directly.
    CollisionScene& kit() { return *scene; }
    const CollisionScene& kit() const { return *scene; }

  private:
    std::unique_ptr<CollisionScene> scene;
    // The transformation last given to the kit per identifier: rotation row-major, then the
    // translation (m).
    struct Placement {
        double values[12];
    };
    std::vector<Placement> placements;
    std::vector<RigidBody*> bodiesById; // indexed by the kit's object identifier
    std::unique_ptr<SwiftIslands> islands_;
};
