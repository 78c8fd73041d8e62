#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "collision/query_answers.h"

#include "collision/narrow_limits.h"

// The collision kit: closed triangle meshes registered once, moved by rigid transformations, and
// queried for the pairs that lie within a tolerance of each other. Everything is in doubles;
// object coordinates are those of the registered vertices, the world frame is the one the
// transformations map into. Object identifiers are 0, 1, 2, ... in order of registration.

class PairSetQuery;

namespace kit {
class KitObject;
struct KeptPair;
class BroadPhase;
class ModelCache;
class PairWorkers;
struct PairRecord;
struct PairResult;
struct PairJob;
} // namespace kit

// Threads that measure pairs when nobody says otherwise: one per core of the machine, up to
// DefaultKitThreadsAtMost.
int defaultKitThreads();
// More threads than this are a mistake, not a machine.
inline constexpr int MaxKitThreads = 1024;
inline constexpr int DefaultKitThreadsAtMost = 4;
// Candidate pairs one query measures at most. Each costs about a kilobyte while the query runs
// (its key, job, answer and record), so this keeps a query near 1 GB; a pile of a thousand
// bodies has a few thousand. Past it the bodies are a crowd in one spot, pairs growing as the
// square of their number: the query then measures nothing, says the objects overlap without
// naming a pair, and prints once to the standard error stream that it did.
inline constexpr std::size_t MaxQueryPairs = std::size_t{1} << 20;

// One triangle mesh as the kit reads it: x, y, z per vertex, three vertex indices per triangle.
// The kit only looks at the arrays while it registers the mesh: it keeps a copy of its own, so
// they may be records of the caller's (the strides step over whatever else a record holds).
struct MeshPiece {
    const double* vertices = nullptr;
    const int* triangles = nullptr;
    int vertexCount = 0;
    int triangleCount = 0;
    // Single-precision vertices instead of `vertices` (which must then be null); read as the
    // doubles they convert to exactly.
    const float* floatVertices = nullptr;
    int vertexStride = 3;   // numbers from one vertex's x to the next vertex's x
    int triangleStride = 3; // ints from one triangle's first index to the next one's

    bool hasVertices() const { return vertices != nullptr || floatVertices != nullptr; }
    double coordinate(int vertex, int axis) const {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(vertex) * vertexStride + axis;
        return vertices ? vertices[at] : static_cast<double>(floatVertices[at]);
    }
    int corner(int triangle, int k) const {
        return triangles[static_cast<std::ptrdiff_t>(triangle) * triangleStride + k];
    }
};

// What the kit has done so far; the benchmarks and status displays read it.
struct CollisionStats {
    std::int64_t queries = 0;
    std::int64_t candidatePairs = 0;  // pairs whose boxes overlapped
    std::int64_t narrowPhaseRuns = 0; // pairs measured afresh
    std::int64_t reusedResults = 0;   // pairs answered from the previous query
    std::int64_t touchingPairs = 0;   // pairs in contact without overlapping
    std::int64_t nonFiniteTransforms = 0;
    std::int64_t crowdedQueries = 0; // more candidate pairs than MaxQueryPairs: none measured
    std::int64_t sharedModels = 0;   // objects registered with the tree of an earlier one
    std::int64_t sharedQueries = 0;  // queries whose pairs several threads measured
    double querySeconds = 0.0;       // wall time spent inside the query
    double narrowPhaseSeconds = 0.0; // of that, measuring pairs (what the threads share)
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

    // Measures the pairs and returns true when at least one pair of objects overlaps: then the
    // query stops at one overlapping pair and reports no pairs (the pair is one that overlapped
    // at the last query, if one still does, else the first in key order), unless every pair is
    // asked for (setEveryPair), when all overlapping pairs are read with Overlapping_Pairs and
    // the others reported as ever. Reports every pair within `tolerance` that does not
    // overlap, sorted by (first id, second id), first id < second id: two ids per pair, its
    // distance, the nearest point on the first and on the second object in each object's own
    // coordinates (six doubles), the unit normal in world coordinates pointing from the second
    // object towards the first, and the piece of each object the nearest points lie on.
    // Objects that only touch are a pair at distance 0. Pairs of two fixed objects are never
    // measured. The arrays belong to the kit and stay valid until the next query; any
    // out-pointer may be null.
    bool Query_Contact_Determination(double tolerance, int* pairCount, const int** pairIds,
                                     const double** distances, const double** nearestPoints,
                                     const double** normals, const int** pieceIds = nullptr);

    // The overlapping pairs of the last query (the one it stopped at unless every pair was asked
    // for), in the order and layout of its near pairs, each with how deep the objects reach
    // into each other (`depths`), the middle of where they cross on each (`points`, object
    // coordinates) and the unit normal along which they part soonest (world, from the second
    // object towards the first). Valid until the next query.
    void Overlapping_Pairs(int* count, const int** pairIds, const double** depths,
                           const double** points, const double** normals) const;

    // Where each near pair of the last query rests on each other, in the order of its near
    // pairs: the number of corners of the region (0 or 1: the nearest point says it all), and
    // SupportCornersAtMost slots of four doubles per pair, the corner in the first object's
    // coordinates and its distance from the second, in order around the pair's normal. Valid
    // until the next query.
    static constexpr int SupportCornersAtMost = 8;
    void Support_Regions(const int** cornerCounts, const double** corners) const;

    // Whether a pair whose two transformations did not change since the last query may take
    // its last result instead of being measured again. On by default; results are the same.
    void setPairReuse(bool on) {
        settled_ = settled_ && on == pairReuse_;
        pairReuse_ = on;
    }
    // Whether a query measures every pair even after one overlaps; off by default, for a
    // caller that halves its step on any overlap needs no more than the first.
    void setEveryPair(bool on) {
        settled_ = settled_ && on == everyPair_;
        everyPair_ = on;
    }

    // The world's contact tolerance, in the vertices' unit: the lengths below which pairs
    // touch, overlap or lie even are its shares (NarrowLimits). Starts at 1e-3.
    void setLengthScale(double tolerance) {
        const kit::NarrowLimits limits = kit::NarrowLimits::forTolerance(tolerance);
        settled_ = settled_ && limits.even == limits_.even;
        limits_ = limits;
    }

    // Threads that measure the pairs of a query, from 1 to MaxKitThreads (clamped); every
    // answer is the same whatever the number. Starts at defaultKitThreads().
    void setThreads(int threads);
    int threads() const;
    // Work (seconds) that each further thread must get before a query wakes it: queries with
    // less stay on the calling thread. 0 shares every query with more than one pair among all
    // the threads, whatever its size (tests use it to exercise the sharing).
    void setShareFrom(double seconds);

    // Island stepping: before a step, Begin_Pair_Sets (on one thread) readies the kit for the
    // PairSetQuery of each island at `tolerance`; the islands then place their own objects with
    // Place_Object, each on its own thread, and afterwards, on one thread again,
    // Sync_Placements brings the broad phase up to date for Query_Contact_Determination and
    // Count_Pair_Sets adds what the islands' queries did to stats().
    void Begin_Pair_Sets(double tolerance);
    // Set_Transformation without the broad phase: different objects may be placed at once.
    bool Place_Object(int id, const double rotation[9], const double translation[3]);
    void Sync_Placements();
    void Count_Pair_Sets(const CollisionStats& counts);

    int objectCount() const { return static_cast<int>(objects_.size()); }
    // False while the object's last transformation was not finite.
    bool inQuery(int id) const;
    const CollisionStats& stats() const { return stats_; }

  private:
    friend class PairSetQuery;

    bool addChecked(std::span<const MeshPiece> pieces, int* id, bool fixed, double boxEnlargement);
    // False when there are more than MaxQueryPairs (candidates_ is then incomplete).
    bool collectCandidates();
    bool crowdedQuery(std::chrono::steady_clock::time_point started, int* pairCount,
                      const int** pairIds, const double** distances, const double** nearestPoints,
                      const double** normals, const int** pieceIds);
    // Whether `keys` are the keys of records_, in the same order.
    bool samePairs(const std::vector<std::uint64_t>& keys) const;
    // Counts and publishes the answers once records_ hold them; returns `overlapping`. With
    // `onlyOverlap`, that overlap is the whole answer.
    bool finishQuery(std::size_t measured, double measuredCost, bool overlapping,
                     std::chrono::steady_clock::time_point started, int* pairCount,
                     const int** pairIds, const double** distances, const double** nearestPoints,
                     const double** normals, const int** pieceIds,
                     const kit::PairRecord* onlyOverlap = nullptr);
    // Measures the candidates that overlapped at the last query first; true, with the query
    // answered, when one still does. Otherwise their records hold their new answers, and
    // measuredFirst() names them.
    bool lastOverlapFirst(double tolerance, std::chrono::steady_clock::time_point started,
                          int* pairCount, const int** pairIds, const double** distances,
                          const double** nearestPoints, const double** normals,
                          const int** pieceIds);
    bool measuredFirst(std::uint64_t key) const;
    // `cutShort`: the query stopped at an overlap, and the near pairs are not all known.
    void publish(bool cutShort, int* pairCount, const int** pairIds, const double** distances,
                 const double** nearestPoints, const double** normals, const int** pieceIds);
    // Points the caller at the result arrays.
    void handOut(int* pairCount, const int** pairIds, const double** distances,
                 const double** nearestPoints, const double** normals, const int** pieceIds) const;

    std::vector<std::unique_ptr<kit::KitObject>> objects_;
    // Each object's version() by id, where planning a query reads them without touching the
    // objects, whose cache lines are the measuring threads'.
    std::vector<std::uint64_t> versions_;
    std::unique_ptr<kit::BroadPhase> broadPhase_; // null with the broad phase off
    std::unique_ptr<kit::ModelCache> models_;
    std::unique_ptr<kit::PairWorkers> workers_;
    kit::NarrowLimits limits_;
    std::vector<std::uint64_t> candidates_; // pair keys of this query, sorted
    std::vector<kit::PairRecord> records_;  // narrow-phase results by pair key, sorted
    std::vector<kit::PairRecord> nextRecords_;
    // Per candidate: the first of last query's records whose key is not below its own, and
    // whether it takes that record over; the pairs measured afresh, in candidate order.
    std::vector<std::size_t> previous_;
    std::vector<char> reuse_;
    std::vector<kit::PairJob> jobs_;
    std::vector<kit::PairResult> fresh_; // answers of jobs_ when the records are made anew
    // A record's versions once its answer may be from other transformations than they say.
    static constexpr std::uint64_t NotMeasured = ~std::uint64_t{0};
    // Seconds each record's pair took to measure, by record; what a pair measured before is
    // expected to take again, and meanCost_ what a pair measured for the first time is.
    std::vector<double> costs_;
    std::vector<double> nextCosts_;
    double meanCost_ = 1e-6;
    // Records measured ahead of the walk (lastOverlapFirst): their indices while it measures
    // them, then their keys, sorted either way.
    std::vector<std::uint64_t> measuredFirst_;
    std::vector<kit::PairJob> firstJobs_;
    std::vector<kit::KitObject*> toPlace_; // objects of this query's jobs, each once
    std::vector<char> marked_;             // by object id: in toPlace_
    double lastTolerance_ = -1.0;          // records_ hold results for this reach
    bool pairReuse_ = true;
    bool everyPair_ = false;
    bool expected_ = false; // helpers told since the last query that another one is near
    // Nothing that decides an answer has changed since the last query: no object moved or
    // arrived, the settings are the same. A query at the same tolerance then answers as the
    // last one did, counts included, without looking again.
    bool settled_ = false;
    bool lastOverlapping_ = false;
    std::int64_t lastAnswered_ = 0; // pairs the last query answered, all reused in a repeat
    std::int64_t lastTouching_ = 0; // touching pairs it published
    CollisionStats atQueryStart_;
    bool crowdReported_ = false;
    CollisionStats stats_;

    // Island queries' answers by the object that keeps them (a pair's movable object of smaller
    // id), and the step of pair sets they are for.
    std::vector<std::vector<kit::KeptPair>> kept_;
    std::uint64_t pairSetStep_ = 0;
    double pairSetTolerance_ = -1.0;
    kit::NarrowLimits pairSetLimits_; // the limits the kept answers were measured with
    std::vector<char> unsynced_;      // by object id: placed by Place_Object since Sync_Placements

    kit::QueryAnswers answers_; // of the last query
};
