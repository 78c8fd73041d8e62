#pragma once

#include <memory>
#include <string>

#include "geometry/geometry.h"
#include "syntax/diagnostics.h"

// Reads one geometry file into a new Geometry: vertices, triangles with their planes,
// materials (texture images loaded at once) and a compiled display list. Null when nothing was
// loaded: the file is missing or unreadable, it does not parse, or it is inconsistent (a block
// with more or fewer elements than it declares, an index naming no vertex or material). Every
// reason, and warnings such as a texture that could not be loaded, goes to `diagnostics` with
// the file and line. Textures that a failed file loaded stay loaded.
// Needs the image library initialised and an OpenGL context current; without a context the
// Geometry has no display list.
std::unique_ptr<Geometry> loadGeometry(const std::string& path, Diagnostics& diagnostics);
