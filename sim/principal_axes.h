#pragma once

#include "math/mat4.h"

// The principal frame of a symmetric 3x3 tensor (the upper-left block of a Mat4): its
// eigenvalues and the right-handed orthonormal frame of its eigenvectors.
struct PrincipalAxes {
    double values[3] = {0, 0, 0}; // eigenvalues, in the order of the axes
    // Unit quaternion (w, x, y, z) turning principal coordinates into the tensor's coordinates:
    // axis i is the image of the i-th unit vector.
    double frame[4] = {1, 0, 0, 0};
};

// Jacobi rotations in double precision; a diagonal tensor gives the identity frame.
PrincipalAxes principalAxes(const Mat4& tensor);
