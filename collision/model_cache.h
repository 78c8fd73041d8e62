#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

#include "collision/kit_object.h"

namespace kit {

// The trees of the meshes registered so far, by content: objects whose pieces hold the same
// vertices and triangles, bit for bit, share one read-only model, as the same geometry file
// loaded for many bodies does. A model lives while an object uses it.
class ModelCache {
  public:
    // The model of these pieces (which must have passed meshFault): one already built from the
    // same data, or a new one.
    std::shared_ptr<MeshModel> modelOf(std::span<const MeshPiece> pieces);
    // Models handed out again instead of being built.
    std::int64_t shared() const { return shared_; }

  private:
    std::unordered_multimap<std::uint64_t, std::weak_ptr<MeshModel>> models_;
    std::int64_t shared_ = 0;
};

} // namespace kit
