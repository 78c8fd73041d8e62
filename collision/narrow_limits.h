#pragma once

// Lengths in the units of the registered vertices, as shares of the contact tolerance of the
// world the kit serves, so that one scene behaves alike written in any unit. The defaults are
// those of the default tolerance, 1e-3.
namespace kit {

struct NarrowLimits {
    // Below this a distance is as good as zero: the nearest points no longer give a direction,
    // and the pair is examined as touching.
    double touchingGap = 1e-9;
    // Triangles crossing deeper than this make the objects overlap; shallower is touching.
    double overlapDepth = 1e-6;
    // Distances this close to the smallest count as equal to it (faces lying parallel, an
    // edge along a face). Well above the precision of the single-precision bodies the kit
    // serves: a resting face tilted by rounding must still be pushed at the middle of the
    // region it rests on, for a push at its lowest corner alone rocks it from corner to corner
    // for ever.
    double even = 1e-4;

    static NarrowLimits forTolerance(double tolerance) {
        return {1e-6 * tolerance, 1e-3 * tolerance, 0.1 * tolerance};
    }
};
// Unit normals this close to (anti)parallel belong to faces lying in parallel planes.
constexpr double kParallel = 5e-7;

} // namespace kit
