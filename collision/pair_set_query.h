#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "collision/collision_scene.h"

// Asks the kit about a given set of pairs only: those of one island of bodies that nothing
// outside the island can reach within a step. Each island has its own query, on its own
// thread; the islands' pairs are disjoint, so their queries never write what another reads.
// Answers are those Query_Contact_Determination gives for the same pairs, in the same layout
// and order, and a pair whose two transformations did not change takes its last answer, kept
// from one step to the next with the pair's movable body of smaller id.
class PairSetQuery {
  public:
    PairSetQuery();
    ~PairSetQuery();

    PairSetQuery(const PairSetQuery&) = delete;
    PairSetQuery& operator=(const PairSetQuery&) = delete;

    // The pairs of the step ahead, keys (first id << 32) | second id sorted ascending, first id
    // the smaller, no pair of two fixed objects; `scene` must have had Begin_Pair_Sets.
    void begin(CollisionScene& scene, std::span<const std::uint64_t> keys);
    // Measures the pairs at the objects' present transformations, looking no farther than the
    // tolerance of Begin_Pair_Sets. True when a pair overlaps; then, unless `everyPair`, the
    // query stops at one such pair and reports it alone, without near pairs: a pair that
    // overlapped at the last query, if one still does, else the first in key order.
    bool query(bool everyPair);
    // Keeps the answers of this step's pairs for the next step and lets go of the others.
    void end();

    // The answers of the last query, laid out as Query_Contact_Determination's,
    // Overlapping_Pairs' and Support_Regions' are.
    int pairCount() const;
    const int* pairIds() const;
    const double* distances() const;
    const double* nearestPoints() const;
    const double* normals() const;
    const int* supportCounts() const;
    const double* supportCorners() const;
    int overlapCount() const;
    const int* overlapIds() const;
    const double* overlapDepths() const;
    const double* overlapPoints() const;
    const double* overlapNormals() const;

    // What the queries did since the last call; the scene counts it with Count_Pair_Sets.
    CollisionStats takeStats();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
