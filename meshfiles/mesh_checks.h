#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "syntax/diagnostics.h"

// Makes the pieces imported from one mesh file fit to be a body, or says why they are not:
// every coordinate finite; every mesh closed, without edges used more than twice and with
// consistently oriented triangles (a mesh that is open on its own may be closed by the other
// meshes of the file, as when an exporter splits one surface by material); a volume that is
// not zero. A mesh that faces inwards throughout is turned outwards with a warning, and
// triangles without area are dropped with one. Errors and warnings name the file, and the mesh
// when the file has several. False when any error was reported.
// Meshes left without triangles are removed.
bool checkImportedPieces(const std::string& path, std::vector<std::unique_ptr<Geometry>>& pieces,
                         Diagnostics& diagnostics);
