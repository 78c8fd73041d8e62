#include "collision/broad_phase.h"

namespace kit {

bool boxesOverlap(const KitObject& a, const KitObject& b) {
    return a.worldBox().overlap(b.worldBox());
}

bool BroadPhase::registered(const KitObject* object) const {
    return object->id() < static_cast<int>(registered_.size()) && registered_[object->id()];
}

void BroadPhase::insert(KitObject* object) {
    if (registered(object))
        return;
    if (object->id() >= static_cast<int>(registered_.size())) {
        registered_.resize(object->id() + 1, 0);
        pending_.resize(object->id() + 1, 0);
    }
    manager_.registerObject(object->fclObject());
    registered_[object->id()] = 1;
}

void BroadPhase::remove(KitObject* object) {
    if (!registered(object))
        return;
    manager_.unregisterObject(object->fclObject());
    registered_[object->id()] = 0;
}

void BroadPhase::moved(KitObject* object) {
    if (!registered(object) || pending_[object->id()])
        return;
    pending_[object->id()] = 1;
    moved_.push_back(object->fclObject());
}

void BroadPhase::refresh() {
    std::vector<fcl::CollisionObjectd*> update;
    update.reserve(moved_.size());
    for (fcl::CollisionObjectd* o : moved_) {
        auto* object = static_cast<KitObject*>(o->getUserData());
        pending_[object->id()] = 0;
        if (registered(object))
            update.push_back(o);
    }
    moved_.clear();
    if (!update.empty())
        manager_.update(update);
}

namespace {

bool collectPair(fcl::CollisionObjectd* o1, fcl::CollisionObjectd* o2, void* data) {
    auto* a = static_cast<const KitObject*>(o1->getUserData());
    auto* b = static_cast<const KitObject*>(o2->getUserData());
    if (!(a->fixed() && b->fixed()) && boxesOverlap(*a, *b))
        static_cast<std::vector<std::uint64_t>*>(data)->push_back(pairKey(a->id(), b->id()));
    return false; // never stop early
}

} // namespace

void BroadPhase::overlappingPairs(std::vector<std::uint64_t>* keys) {
    manager_.collide(keys, collectPair);
}

} // namespace kit
