#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <fcl/geometry/bvh/BV_node.h>
#include <fcl/geometry/collision_geometry.h>
#include <fcl/math/bv/AABB.h>

#include "collision/collision_scene.h"

namespace kit {

// A triangle's three vertex indices. FCL's own triangle holds them as size_t, twice the memory
// of a big mesh's index table for no index a mesh can reach (vertex counts are ints).
struct TriangleCorners {
    std::uint32_t index[3];
    std::uint32_t operator[](int k) const { return index[k]; }
};

// The read-only model of one object's meshes in object coordinates: its vertices, its
// triangles and a tree of boxes over them, 64 bytes a node and two nodes a triangle (oriented
// volumes such as FCL's OBBRSS take four times the memory and most of a big mesh's load time).
// The tree is node for node the one FCL's own mesh model builds with its default rule (boxes
// around the triangles' corners, split at the mean of their centroids along the box's longest
// side), laid out the same way, and read through the same names, so that the kit's searches
// (triangle_pairs.cpp) find exactly what they found over FCL's. It is built without FCL's
// per-triangle calls into its library, and for a big mesh its large subtrees on several
// threads; every bit of it is the same whatever the number of threads.
class MeshModel final : public fcl::CollisionGeometryd {
  public:
    // The pieces in turn, each piece's indices moved past the earlier pieces' vertices. The
    // pieces must have passed meshFault.
    explicit MeshModel(std::span<const MeshPiece> pieces);
    MeshModel(const MeshModel&) = delete;
    MeshModel& operator=(const MeshModel&) = delete;

    // Node `id` of the tree; node 0 is the root, a node's children are first_child and
    // first_child + 1, and a leaf's first_child is -(triangle + 1).
    const fcl::BVNode<fcl::AABBd>& getBV(int id) const { return nodes_[id]; }
    int getNumBVs() const { return static_cast<int>(nodes_.size()); }

    // FCL's object box and sphere of the vertices, as its mesh model works them out.
    void computeLocalAABB() override;
    fcl::OBJECT_TYPE getObjectType() const override { return fcl::OT_BVH; }
    fcl::NODE_TYPE getNodeType() const override { return fcl::BV_AABB; }

    // Views of the arrays below, under the names FCL's mesh model gives them.
    const fcl::Vector3d* vertices = nullptr;
    const TriangleCorners* tri_indices = nullptr;
    int num_vertices = 0;
    int num_tris = 0;

  private:
    void buildTree();

    std::vector<fcl::Vector3d> vertices_;
    std::vector<TriangleCorners> triangles_;
    std::vector<fcl::BVNode<fcl::AABBd>> nodes_;
};

// Meshes of fewer triangles have their tree built on the calling thread; exposed so that tests
// can send small meshes through the threads.
extern int threadedBuildFrom;

} // namespace kit
