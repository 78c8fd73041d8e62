#include "scene/transform_frame.h"

#include <utility>

TransformFrame::~TransformFrame() {
    // A file may nest thousands of frames: unlink them one by one instead of letting each
    // destructor recurse into the next.
    while (enclosing) {
        std::unique_ptr<TransformFrame> outer = std::move(enclosing->enclosing);
        enclosing = std::move(outer);
    }
}

std::unique_ptr<TransformFrame> pushFrame(std::unique_ptr<TransformFrame> current) {
    auto frame = std::make_unique<TransformFrame>();
    frame->fixedBodies = current->fixedBodies;
    frame->bodyMass = current->bodyMass;
    frame->matrix = current->matrix;
    frame->enclosing = std::move(current);
    return frame;
}

std::unique_ptr<TransformFrame> popFrame(std::unique_ptr<TransformFrame> current) {
    return std::move(current->enclosing);
}
