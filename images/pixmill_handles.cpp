/*
 * Hands out image handles as one-based indexes into a vector that owns the images.
 */
#include "images/pixmill_handles.h"

int HandleTable::add(std::unique_ptr<PixmillImage> image) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i]) {
            slots_[i] = std::move(image);
            return static_cast<int>(i + 1);
        }
    }
    slots_.push_back(std::move(image));
    return static_cast<int>(slots_.size());
}

PixmillImage* HandleTable::find(int handle) const {
    if (handle < 1 || static_cast<size_t>(handle) > slots_.size())
        return nullptr;
    return slots_[handle - 1].get();
}

bool HandleTable::remove(int handle) {
    if (!find(handle))
        return false;
    slots_[handle - 1].reset();
    // Only empty slots at the end go, so other handles keep their index: removing 2, then 3, of
    // three leaves one slot.
    while (!slots_.empty() && !slots_.back())
        slots_.pop_back();
    return true;
}
