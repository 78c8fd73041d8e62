#pragma once

#include <vector>

#include <fcl/common/types.h>

#include "collision/kit_object.h"
#include "collision/pair_query.h"

namespace kit {

// The convex region spanned by `points` (world, on the first object's surface, each with its
// separation from the second) seen along the unit `normal`: its corners in order around the
// normal, in the first's coordinates. Points inside the region or repeated add nothing; a
// region of more than kSupportCorners corners loses the corners that add least area.
SupportRegion supportRegion(const KitObject& first, const fcl::Vector3d& normal,
                            const std::vector<fcl::Vector3d>& points,
                            const std::vector<double>& separations);

} // namespace kit
