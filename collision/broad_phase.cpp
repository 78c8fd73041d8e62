/*
 * Keeps a bounding-box tree of objects and lists the pairs whose boxes overlap. Insertions and
 * moves are only queued, and refresh applies them in one batch, arrivals before moves, while a
 * removal takes a registered object out of the tree at once. Each change to the tree sets
 * treeChanged_, which makes the next pair query walk the tree again. Otherwise the query filters
 * the stored pairs by the objects' current boxes, so refresh has to run before it for queued
 * changes to count.
 */
#include "collision/broad_phase.h"

#include <algorithm>
#include <utility>

namespace kit {

bool BroadPhase::registered(const KitObject* object) const {
    return object->id() < static_cast<int>(registered_.size()) && registered_[object->id()];
}

void BroadPhase::insert(KitObject* object) {
    // The four arrays grow together, so one check covers them all: id 5 with three entries makes
    // each six long.
    if (object->id() >= static_cast<int>(registered_.size())) {
        registered_.resize(object->id() + 1, 0);
        pending_.resize(object->id() + 1, 0);
        waiting_.resize(object->id() + 1, 0);
        boxes_.resize(object->id() + 1);
    }
    if (registered(object) || waiting_[object->id()])
        return;
    boxes_[object->id()] = object->worldBox(); // later ones come with boxChanged
    waiting_[object->id()] = 1;
    arriving_.push_back(object);
}

void BroadPhase::remove(KitObject* object) {
    if (object->id() < static_cast<int>(waiting_.size()))
        waiting_[object->id()] = 0; // left out when the others arrive
    if (!registered(object))
        return;
    manager_.unregisterObject(object->fclObject());
    registered_[object->id()] = 0;
    treeChanged_ = true;
}

void BroadPhase::moved(KitObject* object) {
    if (!registered(object) || pending_[object->id()])
        return; // one still arriving comes with its box of then
    pending_[object->id()] = 1;
    moved_.push_back(object->fclObject());
}

void BroadPhase::boxChanged(const KitObject& object) {
    if (object.id() < static_cast<int>(boxes_.size()))
        boxes_[object.id()] = object.worldBox();
}

void BroadPhase::refresh() {
    std::vector<fcl::CollisionObjectd*> arrived;
    arrived.reserve(arriving_.size());
    for (KitObject* object : arriving_) {
        // An object removed and inserted again before this refresh is listed twice; its first
        // entry clears the flag, so the second is skipped and it is registered once.
        if (!waiting_[object->id()])
            continue;
        waiting_[object->id()] = 0;
        registered_[object->id()] = 1;
        arrived.push_back(object->fclObject());
    }
    arriving_.clear();
    if (!arrived.empty()) {
        manager_.registerObjects(arrived); // built top-down when the tree is empty
        treeChanged_ = true;
    }
    std::vector<fcl::CollisionObjectd*> update;
    update.reserve(moved_.size());
    for (fcl::CollisionObjectd* o : moved_) {
        auto* object = static_cast<KitObject*>(o->getUserData());
        // Cleared even for an object removed since it moved, or moved() would ignore it after it
        // came back.
        pending_[object->id()] = 0;
        if (registered(object))
            update.push_back(o);
    }
    moved_.clear();
    if (!update.empty()) {
        manager_.update(update);
        treeChanged_ = true;
    }
}

namespace {

struct Collected {
    std::vector<std::uint64_t>* keys;
    std::size_t most;
};

bool collectPair(fcl::CollisionObjectd* o1, fcl::CollisionObjectd* o2, void* data) {
    auto* a = static_cast<const KitObject*>(o1->getUserData());
    auto* b = static_cast<const KitObject*>(o2->getUserData());
    auto* collected = static_cast<Collected*>(data);
    if (!(a->fixed() && b->fixed()))
        collected->keys->push_back(pairKey(a->id(), b->id()));
    // With most at 3, the fourth pair ends the walk, so exactly three still count as a full list.
    return collected->keys->size() > collected->most; // true stops the walk
}

} // namespace

bool BroadPhase::overlappingPairs(std::vector<std::uint64_t>* keys, std::size_t most) {
    if (treeChanged_) {
        treePairs_.clear();
        Collected collected{&treePairs_, most};
        manager_.collide(&collected, collectPair);
        treeCrowded_ = treePairs_.size() > most;
        // The tree hands pairs over in its own order, which must not decide anything.
        std::sort(treePairs_.begin(), treePairs_.end());
        treeChanged_ = false;
    }
    if (treeCrowded_)
        return false;
    for (std::uint64_t key : treePairs_) {
        // Tested on every query, since a box can change within its margin without the tree
        // changing; filtering keeps the sorted order.
        if (boxes_[firstOf(key)].overlap(boxes_[secondOf(key)]))
            keys->push_back(key);
    }
    return true;
}

} // namespace kit
