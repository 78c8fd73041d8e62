#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <fcl/math/bv/AABB.h>
#include <fcl/narrowphase/collision_object.h>

#include "collision/collision_scene.h"
#include "collision/mesh_model.h"

namespace kit {

// FCL's object with a world box we set ourselves: setTransform leaves FCL's box where it was,
// and FCL's box of a rotated object is that of its bounding sphere, far too loose for a pile.
// This box is what the broad phase's tree holds: the object's own box with a margin, moved
// only when the object's box leaves it, so that small motions leave the tree alone.
class BoxedObject : public fcl::CollisionObjectd {
  public:
    using fcl::CollisionObjectd::CollisionObjectd;
    void setWorldBox(const fcl::AABBd& box) { aabb = box; }
};

// One registered object: its meshes as one FCL model, its transformation and its box.
class KitObject {
  public:
    // The pieces must have passed meshFault; `model` holds them (ModelCache), and may be
    // shared with other objects of the same pieces.
    KitObject(int id, std::span<const MeshPiece> pieces, std::shared_ptr<MeshModel> model,
              bool fixed, double boxEnlargement);

    enum class Move { Same, Moved, NonFinite };
    // Same when the transformation is bit for bit the one already set.
    Move setTransformation(const double rotation[9], const double translation[3]);

    int id() const { return id_; }
    bool fixed() const { return fixed_; }
    bool inQuery() const { return inQuery_; }
    // Changes whenever the transformation does; results measured at one version stay valid.
    std::uint64_t version() const { return version_; }
    // The object's world box, widened by its box enlargement.
    const fcl::AABBd& worldBox() const { return worldBox_; }
    // Whether the last change of transformation moved the box the tree holds.
    bool treeBoxMoved() const { return treeBoxMoved_; }
    // Whether the tree box moved since this was last asked: objects placed several times
    // before the broad phase hears of them.
    bool takeTreeMove() { return std::exchange(treeMovePending_, false); }
    BoxedObject* fclObject() { return &object_; }
    const MeshModel& model() const { return *model_; }

    int pieceOfTriangle(int triangle) const;
    int triangleCount() const { return model_->num_tris; }
    // Corners of a triangle in world coordinates.
    void worldTriangle(int triangle, fcl::Vector3d corners[3]);
    // World boxes and unit normals of the triangles; like the world corners worked out once
    // per placement, by whichever query thread needs them first (placements change only
    // between queries).
    const std::vector<fcl::AABBd>& triangleBoxes();
    const std::vector<fcl::Vector3d>& triangleNormals();
    // World vertices of the placement, as the model's triangles index them.
    const std::vector<fcl::Vector3d>& worldVertices();
    fcl::Vector3d toObject(const fcl::Vector3d& world) const;
    const fcl::Transform3d& transform() const { return object_.getTransform(); }

    // Works out the world vertices, triangle boxes and normals of the current placement, unless
    // they are already. The query does so for its objects before it searches, or the thread
    // that searches the object's pairs does; the accessors above do it on first use otherwise.
    // Any thread may call it.
    void place();
    bool placed() const { return placedVersion_.load(std::memory_order_acquire) == version_; }

    // The same work in slices, for a mesh big enough to share among threads: one thread calls
    // beginPlacing, then the slices of placeVertices run on any threads, then (once every
    // vertex is placed) those of placeTriangles, and one thread ends with endPlacing. No other
    // thread may place the object meanwhile. Every vertex and triangle comes out as place()
    // works it out.
    void beginPlacing();
    void placeVertices(int begin, int end);
    void placeTriangles(int begin, int end);
    void endPlacing();
    int vertexCount() const { return model_->num_vertices; }

  private:
    void updateWorldBox();

    int id_;
    bool fixed_;
    bool inQuery_ = true;
    std::uint64_t version_ = 0;
    std::shared_ptr<MeshModel> model_;
    std::vector<int> pieceStarts_; // first triangle of each piece
    fcl::Vector3d boxCentre_;      // object box of all vertices, object coordinates
    fcl::Vector3d boxHalf_;
    double enlargement_;
    double treeMargin_;
    fcl::AABBd worldBox_;
    bool treeBoxMoved_ = true;
    bool treeMovePending_ = true;
    double rotation_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double translation_[3] = {0, 0, 0};
    BoxedObject object_;
    std::vector<fcl::Vector3d> worldVertices_;
    std::vector<fcl::AABBd> triangleBoxes_;
    std::vector<fcl::Vector3d> triangleNormals_;
    std::atomic<std::uint64_t> placedVersion_{~std::uint64_t{0}}; // version the three are of
    // Held while a thread places the object. Placing a small mesh takes about a microsecond,
    // less than putting a waiting thread to sleep and waking it again, so others spin.
    std::atomic<bool> placing_{false};
};

} // namespace kit
