/*
 * Destruction hands a compiled list to the hook, if set.
 */
#include "geometry/geometry.h"

void (*Geometry::releaseDisplayList)(unsigned list) = nullptr;

Geometry::~Geometry() {
    if (displayList != 0 && releaseDisplayList != nullptr) {
        releaseDisplayList(displayList);
    }
}
