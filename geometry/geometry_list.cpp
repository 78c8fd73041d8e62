#include "geometry/geometry_list.h"

void GeometryList::append(std::unique_ptr<Geometry> piece) {
    if (!piece) {
        return; // readers take every item to be a mesh
    }
    if (items.size() == items.capacity()) {
        const int step = growBy > 0 ? growBy : 1;
        items.reserve(items.capacity() + static_cast<size_t>(step));
    }
    items.push_back(std::move(piece));
}
