#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry.h"
#include "syntax/diagnostics.h"

// Reads a mesh file of any format the import library knows into one Geometry per mesh of the
// file and per node that places it: triangulated, with the node transforms applied (a mirroring
// transform keeps the winding outward), vertices at equal positions joined, one material each
// (the mesh's diffuse colour, or 0.8 grey without one) and its diffuse texture where the mesh
// has texture coordinates. Points and lines are left out. Nothing is checked here beyond what
// reading needs: the pieces may be open or empty, and their planes are not computed.
// Empty and with an error in the diagnostics when the library cannot read the file; a texture
// that cannot be loaded is a warning. Needs the image library initialised and an OpenGL context
// current for textures.
std::vector<std::unique_ptr<Geometry>> importMeshes(const std::string& path,
                                                    Diagnostics& diagnostics);

// Whether the import library reads files of this name's extension (".geo" is ours, not its).
bool meshImportReads(std::string_view name);
// The extensions it reads, as "*.obj;*.stl;...".
std::string meshImportExtensions();
