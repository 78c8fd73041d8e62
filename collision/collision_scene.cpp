#include "collision/collision_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "collision/broad_phase.h"
#include "collision/kit_object.h"
#include "collision/mesh_check.h"
#include "collision/pair_query.h"
#include "collision/triangle_pairs.h"

using kit::KitObject;
using kit::PairRecord;
using kit::PairStatus;

CollisionScene::CollisionScene(bool broadPhase)
    : broadPhase_(broadPhase ? std::make_unique<kit::BroadPhase>() : nullptr),
      buffers_(std::make_unique<kit::SearchBuffers>()) {}

CollisionScene::~CollisionScene() = default;

bool CollisionScene::Add_Object(const MeshPiece& mesh, int* id, bool fixed, double boxEnlargement) {
    std::string fault = kit::meshFault({&mesh, 1}, {&boxEnlargement, 1}, false);
    if (!fault.empty()) {
        std::fprintf(stderr, "Error (Add_Object obj %d): %s\n", objectCount(), fault.c_str());
        return false;
    }
    return addChecked({&mesh, 1}, id, fixed, boxEnlargement);
}

bool CollisionScene::Add_Pieced_Object(std::span<const MeshPiece> pieces, int* id, bool fixed,
                                       std::span<const double> boxEnlargements) {
    std::string fault = kit::meshFault(pieces, boxEnlargements, true);
    if (!fault.empty()) {
        std::fprintf(stderr, "Error (Add_Pieced_Object obj %d): %s\n", objectCount(),
                     fault.c_str());
        return false;
    }
    double enlargement =
        *std::max_element(boxEnlargements.begin(), boxEnlargements.begin() + pieces.size());
    return addChecked(pieces, id, fixed, enlargement);
}

bool CollisionScene::addChecked(std::span<const MeshPiece> pieces, int* id, bool fixed,
                                double boxEnlargement) {
    int newId = objectCount();
    objects_.push_back(std::make_unique<KitObject>(newId, pieces, fixed, boxEnlargement));
    if (broadPhase_)
        broadPhase_->insert(objects_.back().get());
    if (id)
        *id = newId;
    return true;
}

bool CollisionScene::Set_Transformation(int id, const double rotation[9],
                                        const double translation[3]) {
    if (id < 0 || id >= objectCount())
        return false;
    KitObject* object = objects_[id].get();
    switch (object->setTransformation(rotation, translation)) {
    case KitObject::Move::NonFinite:
        ++stats_.nonFiniteTransforms;
        if (broadPhase_)
            broadPhase_->remove(object);
        return false;
    case KitObject::Move::Moved:
        if (broadPhase_) {
            broadPhase_->insert(object); // back after a non-finite transformation
            if (object->treeBoxMoved())
                broadPhase_->moved(object);
        }
        return true;
    case KitObject::Move::Same:
        return true;
    }
    return true;
}

bool CollisionScene::inQuery(int id) const {
    return id >= 0 && id < objectCount() && objects_[id]->inQuery();
}

void CollisionScene::collectCandidates() {
    candidates_.clear();
    if (broadPhase_) {
        broadPhase_->refresh();
        broadPhase_->overlappingPairs(&candidates_);
    } else {
        for (int a = 0; a < objectCount(); ++a) {
            for (int b = a + 1; b < objectCount(); ++b) {
                const KitObject& first = *objects_[a];
                const KitObject& second = *objects_[b];
                if (first.inQuery() && second.inQuery() && !(first.fixed() && second.fixed()))
                    candidates_.push_back(kit::pairKey(a, b));
            }
        }
    }
    // FCL hands pairs over in tree order; the order of the pairs decides which of a pair's
    // two table entries applies, so it must not depend on the tree's shape.
    std::sort(candidates_.begin(), candidates_.end());
}

bool CollisionScene::Query_Contact_Determination(double tolerance, int* pairCount,
                                                 const int** pairIds, const double** distances,
                                                 const double** nearestPoints,
                                                 const double** normals, const int** pieceIds) {
    auto started = std::chrono::steady_clock::now();
    ++stats_.queries;
    if (tolerance != lastTolerance_)
        records_.clear(); // results measured with another reach
    lastTolerance_ = tolerance;
    collectCandidates();
    stats_.candidatePairs += static_cast<std::int64_t>(candidates_.size());

    // Walk the candidates and last query's records side by side, both sorted by key.
    nextRecords_.clear();
    bool overlapping = false;
    std::size_t old = 0;
    for (std::uint64_t key : candidates_) {
        while (old < records_.size() && records_[old].key < key)
            ++old;
        KitObject& first = *objects_[kit::firstOf(key)];
        KitObject& second = *objects_[kit::secondOf(key)];
        if (pairReuse_ && old < records_.size() && records_[old].key == key &&
            records_[old].versionFirst == first.version() &&
            records_[old].versionSecond == second.version()) {
            nextRecords_.push_back(records_[old]);
            ++stats_.reusedResults;
        } else {
            nextRecords_.push_back({key, first.version(), second.version(),
                                    kit::measurePair(first, second, tolerance, buffers_.get())});
            ++stats_.narrowPhaseRuns;
        }
        if (nextRecords_.back().result.status == PairStatus::Overlapping) {
            // The caller halves the step on any overlap, so the other pairs do not matter now;
            // their older records stay valid for later queries.
            overlapping = true;
            for (std::size_t i = old; i < records_.size(); ++i) {
                if (records_[i].key > key)
                    nextRecords_.push_back(records_[i]);
            }
            break;
        }
    }
    records_.swap(nextRecords_);
    publish(overlapping, pairCount, pairIds, distances, nearestPoints, normals, pieceIds);
    stats_.querySeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return overlapping;
}

void CollisionScene::publish(bool overlapping, int* pairCount, const int** pairIds,
                             const double** distances, const double** nearestPoints,
                             const double** normals, const int** pieceIds) {
    pairIds_.clear();
    distances_.clear();
    nearestPoints_.clear();
    normals_.clear();
    pieceIds_.clear();
    if (!overlapping) {
        for (const PairRecord& record : records_) {
            const kit::PairResult& r = record.result;
            if (r.status != PairStatus::Near)
                continue;
            pairIds_.push_back(kit::firstOf(record.key));
            pairIds_.push_back(kit::secondOf(record.key));
            distances_.push_back(r.distance);
            nearestPoints_.insert(nearestPoints_.end(), r.pointFirst, r.pointFirst + 3);
            nearestPoints_.insert(nearestPoints_.end(), r.pointSecond, r.pointSecond + 3);
            normals_.insert(normals_.end(), r.normal, r.normal + 3);
            pieceIds_.push_back(r.pieceFirst);
            pieceIds_.push_back(r.pieceSecond);
            if (r.touching)
                ++stats_.touchingPairs;
        }
    }
    if (pairCount)
        *pairCount = static_cast<int>(distances_.size());
    if (pairIds)
        *pairIds = pairIds_.data();
    if (distances)
        *distances = distances_.data();
    if (nearestPoints)
        *nearestPoints = nearestPoints_.data();
    if (normals)
        *normals = normals_.data();
    if (pieceIds)
        *pieceIds = pieceIds_.data();
}
