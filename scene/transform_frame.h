#pragma once

#include <memory>

#include "math/mat4.h"

// One level of a scene file's transform stack, opened by "{" and closed by "}". Each frame
// owns the frame it was opened from, so dropping the innermost frame releases the whole stack.
struct TransformFrame {
    TransformFrame() = default;
    ~TransformFrame();
    TransformFrame(const TransformFrame&) = delete;
    TransformFrame& operator=(const TransformFrame&) = delete;

    int fixedBodies = 0;   // non-zero: bodies created in this frame get mass 0 (fixed)
    float bodyMass = 1.0f; // kg, for bodies created in this frame
    Mat4 matrix;           // file coordinates -> world, for geometry loaded in this frame
    std::unique_ptr<TransformFrame> enclosing; // the frame this one was opened from; null: root
};

// A new frame with the settings and matrix of `current`, enclosing it.
std::unique_ptr<TransformFrame> pushFrame(std::unique_ptr<TransformFrame> current);

// Closes `current` and returns the frame it was opened from (null after the root frame).
std::unique_ptr<TransformFrame> popFrame(std::unique_ptr<TransformFrame> current);
