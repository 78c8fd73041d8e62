#pragma once

// Lengths in the units of the registered vertices.
namespace kit {

// Below this a distance is as good as zero: the nearest points no longer give a direction,
// and the pair is examined as touching.
constexpr double kTouchingGap = 1e-9;
// Triangles crossing deeper than this make the objects overlap; shallower is touching.
constexpr double kOverlapDepth = 1e-6;
// Distances this close to the smallest count as equal to it (faces lying parallel, an edge
// along a face). Well above the precision of the single-precision bodies the kit serves: a
// resting face tilted by rounding must still be pushed at the middle of the region it rests
// on, for a push at its lowest corner alone rocks it from corner to corner for ever (a cube
// tilted 1e-5 rad on the floor went on rocking and halving its steps at 1e-6).
constexpr double kEven = 1e-4;
// Unit normals this close to (anti)parallel belong to faces lying in parallel planes.
constexpr double kParallel = 5e-7;

} // namespace kit
