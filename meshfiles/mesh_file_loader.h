#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "syntax/diagnostics.h"

// Loads a mesh file of any format the import library reads (chosen by the library from the
// name and the contents) as the pieces of one body: one Geometry per mesh, each closed,
// consistently oriented outwards and with its planes computed (see checkImportedPieces), with no
// display list yet. Empty when the file cannot be used; every reason is an error in the
// diagnostics naming the file (and the mesh inside it). There is no limit of our own on the
// number of vertices or triangles.
// Needs the image library initialised and an OpenGL context current for textures.
std::vector<std::unique_ptr<Geometry>> loadMeshFile(const std::string& path,
                                                    Diagnostics& diagnostics);
