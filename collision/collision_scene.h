#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The collision kit: closed triangle meshes registered once, moved by rigid transformations, and
// queried for the pairs that lie within a tolerance of each other. Everything is in doubles;
// object coordinates are those of the registered vertices, the world frame is the one the
// transformations map into. Object identifiers are 0, 1, 2, ... in order of registration.

namespace kit {
class KitObject;
class BroadPhase;
struct PairRecord;
struct SearchBuffers;
} // namespace kit

// One triangle mesh as the kit reads it: x, y, z per vertex, three vertex indices per triangle.
struct MeshPiece {
    const double* vertices = nullptr;
    const int* triangles = nullptr;
    int vertexCount = 0;
    int triangleCount = 0;
};

// What the kit has done so far; the benchmarks and status displays read it.
struct CollisionStats {
    std::int64_t queries = 0;
    std::int64_t candidatePairs = 0;  // pairs whose boxes overlapped
    std::int64_t narrowPhaseRuns = 0; // pairs measured afresh
    std::int64_t reusedResults = 0;   // pairs answered from the previous query
    std::int64_t touchingPairs = 0;   // pairs in contact without overlapping
    std::int64_t nonFiniteTransforms = 0;
    double querySeconds = 0.0; // wall time spent inside the query
};

class CollisionScene {
  public:
    // With the broad phase on, only pairs whose boxes (each enlarged by its object's box
    // enlargement) overlap are measured; with it off every pair is.
    explicit CollisionScene(bool broadPhase = true);
    ~CollisionScene();

    CollisionScene(const CollisionScene&) = delete;
    CollisionScene& operator=(const CollisionScene&) = delete;

    // Registers a one-piece object at the identity transformation. `boxEnlargement` (object
    // units) widens its box. Refuses meshes without vertices or triangles, with indices out of
    // range or with non-finite coordinates: then prints why to stderr, leaves *id alone and
    // returns false.
    bool Add_Object(const MeshPiece& mesh, int* id, bool fixed, double boxEnlargement);
    // The same for an object of several pieces moving as one; the box is widened by the largest
    // of the pieces' enlargements (one per piece).
    bool Add_Pieced_Object(std::span<const MeshPiece> pieces, int* id, bool fixed,
                           std::span<const double> boxEnlargements);

    // Places object `id`: world = rotation * object + translation, rotation row-major (row 0
    // first). A non-finite transformation takes the object out of the queries until a finite
    // one arrives; returns false then, and for an unknown id.
    bool Set_Transformation(int id, const double rotation[9], const double translation[3]);

    // Measures the pairs and returns true when at least one pair of objects overlaps; then no
    // pairs are reported. Otherwise reports every pair within `tolerance`, sorted by (first id,
    // second id), first id < second id: two ids per pair, its distance, the nearest point on
    // the first and on the second object in each object's own coordinates (six doubles), the
    // unit normal in world coordinates pointing from the second object towards the first, and
    // the piece of each object the nearest points lie on. Objects that only touch are a pair at
    // distance 0. Pairs of two fixed objects are never measured. The arrays belong to the kit
    // and stay valid until the next query; any out-pointer may be null.
    bool Query_Contact_Determination(double tolerance, int* pairCount, const int** pairIds,
                                     const double** distances, const double** nearestPoints,
                                     const double** normals, const int** pieceIds = nullptr);

    // Whether a pair whose two transformations did not change since the last query may take
    // its last result instead of being measured again. On by default; results are the same.
    void setPairReuse(bool on) { pairReuse_ = on; }

    int objectCount() const { return static_cast<int>(objects_.size()); }
    // False while the object's last transformation was not finite.
    bool inQuery(int id) const;
    const CollisionStats& stats() const { return stats_; }

  private:
    bool addChecked(std::span<const MeshPiece> pieces, int* id, bool fixed, double boxEnlargement);
    void collectCandidates();
    void publish(bool overlapping, int* pairCount, const int** pairIds, const double** distances,
                 const double** nearestPoints, const double** normals, const int** pieceIds);

    std::vector<std::unique_ptr<kit::KitObject>> objects_;
    std::unique_ptr<kit::BroadPhase> broadPhase_; // null with the broad phase off
    std::unique_ptr<kit::SearchBuffers> buffers_;
    std::vector<std::uint64_t> candidates_; // pair keys of this query, sorted
    std::vector<kit::PairRecord> records_;  // narrow-phase results by pair key, sorted
    std::vector<kit::PairRecord> nextRecords_;
    double lastTolerance_ = -1.0; // records_ hold results for this reach
    bool pairReuse_ = true;
    CollisionStats stats_;

    // Result arrays of the last query.
    std::vector<int> pairIds_;
    std::vector<double> distances_;
    std::vector<double> nearestPoints_;
    std::vector<double> normals_;
    std::vector<int> pieceIds_;
};
