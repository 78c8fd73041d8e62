#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "meshfiles/imported_meshes.h"
#include "syntax/diagnostics.h"

// Turns what the importer handed back into one Geometry per mesh: vertices at equal positions
// joined, one material (the file's diffuse colour, or 0.8 grey without one) and its diffuse
// texture, loaded here where the OpenGL context is. A texture that cannot be loaded is a
// warning naming the mesh file; the mesh then shows its colour. Planes are not computed.
// Needs the image library initialised and an OpenGL context current for textures.
std::vector<std::unique_ptr<Geometry>> meshPieces(const std::string& path, ImportedMeshes&& meshes,
                                                  Diagnostics& diagnostics);
