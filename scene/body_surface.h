#pragma once

#include <string>

#include "geometry/geometry_list.h"

// Why the pieces of one body, taken together, do not bound a solid, as a diagnostic says it;
// empty when they do. Judged on the whole body because a mesh split over several files is
// open piece by piece and closed only as a whole. A body facing inwards throughout is a solid
// (with the same mass properties); one with parts facing either way is not, and the text names
// the pieces that face inwards. Pieces with coordinates that are not finite are left to the
// body's own checks.
// `someOpenAlone`: whether any piece was open (or mixed) on its own, judged in its file's
// coordinates; only then is the closedness of the pieces together judged, in the body's.
std::string bodySurfaceFault(const GeometryList& pieces, bool someOpenAlone);

// Whether one piece bounds a solid on its own (closed, consistently oriented, finite).
bool closedAlone(const TriangleMesh& mesh);
