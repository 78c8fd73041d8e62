#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "meshfiles/mesh_import_limits.h"
#include "syntax/diagnostics.h"

// Loads a mesh file of any format the import library reads (chosen by the file's extension
// alone) as the pieces of one body: one Geometry per mesh, each closed,
// consistently oriented outwards and with its planes computed (see checkImportedPieces), with no
// display list yet. Empty when the file cannot be used; every reason is an error in the
// diagnostics naming the file (and the mesh inside it). The import runs in a process of its own
// under the machine's limits (mesh_sandbox.h, mesh_import_limits.h), after the header's counts
// are held to the file's size (mesh_header_checks.h): whatever the library does with the file,
// the caller gets one error and goes on.
// Needs the image library initialised and an OpenGL context current for textures.
std::vector<std::unique_ptr<Geometry>> loadMeshFile(const std::string& path,
                                                    Diagnostics& diagnostics);
// The same under other limits than this machine's (tests and fuzzing use short ones).
std::vector<std::unique_ptr<Geometry>>
loadMeshFile(const std::string& path, Diagnostics& diagnostics, const MeshImportLimits& limits);
