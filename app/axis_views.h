#pragma once

#include "math/mat4.h"

// The six views along the world axes that keys 1 to 6 give. The world is z up: the side views
// keep +z up on the screen, the top and bottom views keep +y up.
enum class AxisView {
    Front,  // from -y, looking along +y
    Back,   // from +y, looking along -y
    Left,   // from -x, looking along +x
    Right,  // from +x, looking along -x
    Top,    // from +z, looking down
    Bottom, // from -z, looking up
};

// The view rotation (world to eye) of the axis view: the eye looks along its -z axis.
Mat4 axisViewRotation(AxisView view);
