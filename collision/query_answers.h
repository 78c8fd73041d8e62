#pragma once

#include <cstddef>
#include <vector>

namespace kit {

struct PairRecord;

// What a query hands its caller, in arrays read in place until the next query: every near pair
// (ids, distance, the two nearest points, the normal, the pieces, the support region's
// corners) and every overlapping one (ids, depth, points, normal). Counted first and written in
// place: a query of a big pile publishes thousands of pairs, and appending them one by one took
// longer than walking the pairs.
struct QueryAnswers {
    std::vector<int> pairIds;
    std::vector<double> distances;
    std::vector<double> nearestPoints;
    std::vector<double> normals;
    std::vector<int> pieceIds;
    std::vector<int> supportCounts;
    std::vector<double> supportCorners;
    std::vector<int> overlapIds;
    std::vector<double> overlapDepths;
    std::vector<double> overlapPoints;
    std::vector<double> overlapNormals;

    // Room for exactly `nears` near and `overlaps` overlapping pairs.
    void size(std::size_t nears, std::size_t overlaps);
    void setNear(std::size_t i, const PairRecord& record);
    void setOverlap(std::size_t i, const PairRecord& record);
};

} // namespace kit
