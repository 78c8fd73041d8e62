#pragma once

#include <string>
#include <vector>

#include "geometry/geometry_list.h"

// Why the pieces of one body, taken together, do not bound a solid, as a diagnostic says it;
// empty when they do. Judged on the whole body because a mesh split over several files is
// open piece by piece and closed only as a whole. A body facing inwards throughout is a solid
// (with the same mass properties); one with parts facing either way is not, and the text names
// the pieces that face inwards. Pieces with coordinates that are not finite are left to the
// body's own checks.
// `closedAlone[i]`: whether piece i bounds a solid on its own, judged in its file's coordinates.
// Such pieces are solids of their own; the others must close each other, placed in the body.
std::string bodySurfaceFault(const GeometryList& pieces, const std::vector<bool>& closedAlone);

// Whether one piece bounds a solid on its own (closed, consistently oriented, finite).
bool closedAlone(const TriangleMesh& mesh);
