#pragma once

#include <span>
#include <string>

#include "collision/collision_scene.h"

namespace kit {

// Why FCL must not see these pieces (it crashes on empty meshes and reads past the vertices on
// bad indices), or an empty string when they are fit to register.
std::string meshFault(std::span<const MeshPiece> pieces, std::span<const double> enlargements,
                      bool pieced);

} // namespace kit
