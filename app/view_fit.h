#pragma once

#include <optional>
#include <vector>

#include "math/mat4.h"
#include "math/vec3.h"

class Simulation;

// An axis-aligned box in world coordinates, m.
struct WorldBox {
    Vec3 min;
    Vec3 max;
};

// The box around each body's pieces as the body stands now, in the order of the entries.
std::vector<WorldBox> bodyBoxes(const Simulation& simulation);

// The view translation (eye coordinates) that keeps `viewRotation` and puts every box inside
// the frustum of a width x height viewport: the sphere around all the boxes is centred in the
// view and the eye moved back until that sphere touches the narrower side of the frustum.
// Nothing without boxes.
std::optional<Vec3> fitAllTranslation(const Mat4& viewRotation, const std::vector<WorldBox>& boxes,
                                      int width, int height);
