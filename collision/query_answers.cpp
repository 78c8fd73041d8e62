/*
 * Flattens pair records into parallel arrays where pair i owns a fixed-width slot in each. size()
 * must run before the setters, which index without checking bounds.
 */
#include "collision/query_answers.h"

#include "collision/pair_query.h"
#include "math/pair_key.h"

namespace kit {

namespace {

void copy3(const double* from, double* to) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// The ids, the two points and the normal, which both lists give each pair.
void writePair(const PairRecord& record, std::size_t i, std::vector<int>& ids,
               std::vector<double>& points, std::vector<double>& normal) {
    ids[2 * i] = firstOf(record.key);
    ids[2 * i + 1] = secondOf(record.key);
    // Six numbers a pair: for i = 2 the first point fills 12 to 14, the second 15 to 17.
    copy3(record.result.pointFirst, &points[6 * i]);
    copy3(record.result.pointSecond, &points[6 * i + 3]);
    copy3(record.result.normal, &normal[3 * i]);
}

} // namespace

// Resizing keeps old values in surviving slots, so each must be set again or it still shows an
// earlier pair.
void QueryAnswers::size(std::size_t nears, std::size_t overlaps) {
    pairIds.resize(2 * nears);
    distances.resize(nears);
    nearestPoints.resize(6 * nears);
    normals.resize(3 * nears);
    pieceIds.resize(2 * nears);
    supportCounts.resize(nears);
    supportCorners.resize(4 * kSupportCorners * nears);
    overlapIds.resize(2 * overlaps);
    overlapDepths.resize(overlaps);
    overlapPoints.resize(6 * overlaps);
    overlapNormals.resize(3 * overlaps);
}

void QueryAnswers::setNear(std::size_t i, const PairRecord& record) {
    const PairResult& r = record.result;
    writePair(record, i, pairIds, nearestPoints, normals);
    distances[i] = r.distance;
    pieceIds[2 * i] = r.pieceFirst;
    pieceIds[2 * i + 1] = r.pieceSecond;
    supportCounts[i] = r.support.corners;
    double* corners = &supportCorners[4 * kSupportCorners * i];
    // Copies unused corners too; supportCounts[i] tells how many count. Corner k = 2 has its point
    // at 8 to 10, its separation at 11.
    for (int k = 0; k < kSupportCorners; ++k) {
        copy3(r.support.point[k], corners + 4 * k);
        corners[4 * k + 3] = r.support.separation[k];
    }
}

// Here i counts overlapping pairs alone, from 0, apart from setNear's numbering.
void QueryAnswers::setOverlap(std::size_t i, const PairRecord& record) {
    writePair(record, i, overlapIds, overlapPoints, overlapNormals);
    overlapDepths[i] = record.result.depth;
}

} // namespace kit
