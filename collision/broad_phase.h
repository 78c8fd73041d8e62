#pragma once

#include <cstdint>
#include <vector>

#include <fcl/broadphase/broadphase_dynamic_AABB_tree.h>

#include "collision/kit_object.h"
#include "math/pair_key.h"

namespace kit {

using ::firstOf;
using ::pairKey;
using ::secondOf;

// A dynamic tree of the objects' world boxes. (FCL's sweep-and-prune manager loses pairs and
// can loop forever when a box changes size, so it is not used.)
class BroadPhase {
  public:
    BroadPhase() = default;
    BroadPhase(const BroadPhase&) = delete;
    BroadPhase& operator=(const BroadPhase&) = delete;

    // The object joins the tree at the next refresh, with the box it has then: objects are
    // registered where their meshes were given, all at the origin, and a tree grown from
    // coinciding boxes is a list.
    void insert(KitObject* object);
    void remove(KitObject* object);
    // The object's box changed; the tree follows at the next refresh.
    void moved(KitObject* object);
    // The object's own box changed, within the margin of its box in the tree or beyond it.
    void boxChanged(const KitObject& object);
    // Brings the tree up to date with every object inserted and every box moved since the
    // last refresh.
    void refresh();
    // Appends the keys of the pairs whose boxes overlap, fixed-fixed pairs left out, in
    // ascending order. False, with the keys incomplete, when the tree holds more than `most`
    // such pairs: the walk stops there rather than list them all (a crowd in one spot has
    // pairs as the square of its bodies).
    bool overlappingPairs(std::vector<std::uint64_t>* keys, std::size_t most);

  private:
    bool registered(const KitObject* object) const;

    fcl::DynamicAABBTreeCollisionManagerd manager_;
    std::vector<char> registered_; // by object id
    std::vector<char> pending_;    // by object id: in moved_
    std::vector<char> waiting_;    // by object id: in arriving_
    std::vector<fcl::CollisionObjectd*> moved_;
    std::vector<KitObject*> arriving_;
    // The pairs whose tree boxes overlap, sorted, as of the tree's last change. Tree boxes move
    // only when an object's box leaves its margin, so in a pile most queries walk this list
    // instead of the tree.
    std::vector<std::uint64_t> treePairs_;
    // Each object's own box by id, as of its last move: the tree's leaves are looser, and the
    // walk over treePairs_ reads these instead of the objects, whose cache lines the threads
    // that measure pairs keep.
    std::vector<fcl::AABBd> boxes_;
    bool treeChanged_ = true;
    bool treeCrowded_ = false; // treePairs_ stopped at the most asked for
};

} // namespace kit
