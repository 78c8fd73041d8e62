#pragma once

#include <memory>
#include <vector>

#include "geometry/geometry.h"

// The pieces of one body, in order. Owns its Geometry records. Capacity grows by `growBy`.
class GeometryList {
  public:
    explicit GeometryList(int growBy = 100) : growBy(growBy) {}

    int count() const { return static_cast<int>(items.size()); }
    int capacity() const { return static_cast<int>(items.capacity()); }
    Geometry* operator[](int i) const { return items[i].get(); }
    void append(std::unique_ptr<Geometry> piece);

    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

    const int growBy;

  private:
    std::vector<std::unique_ptr<Geometry>> items;
};
