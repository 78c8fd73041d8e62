#pragma once

#include <vector>

#include "math/vec3.h"

// One face of a closed mesh. Counter-clockwise corners seen from outside give an outward normal.
struct Triangle {
    int indices[3] = {0, 0, 0}; // 0-based into the mesh's vertices
    Vec3 normal;                // unit normal of the face's plane (mesh coordinates)
    float offset = 0.0f;        // plane offset w: normal . p + offset = 0 on the plane
};

// The physics side of a geometry piece: vertices and triangles with their planes.
class TriangleMesh {
  public:
    virtual ~TriangleMesh() = default;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size()); }

    // Recomputes every triangle's unit normal and plane offset from the current vertices.
    void computeTrianglePlanes();

    std::vector<Vec3> vertices;      // positions; moved in place by the loader and the body
    std::vector<Triangle> triangles; // in file order
};
