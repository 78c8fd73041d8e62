#pragma once

#include <string>
#include <vector>

#include "geometry/material.h"
#include "geometry/triangle_mesh.h"

// One closed triangle mesh as read from a geometry file, with its materials and display list.
class Geometry : public TriangleMesh {
  public:
    ~Geometry() override;

    int materialCount() const { return static_cast<int>(materials.size()); }

    std::vector<Material> materials;
    std::vector<TriangleSurface> surfaces; // parallel to `triangles`
    unsigned displayList = 0;              // GL display-list name; 0 while none is compiled
    std::string fileName;                  // the path it was loaded from, for diagnostics
    std::string meshName; // the mesh's name inside a mesh file; empty for a geometry file

    // Set by the rendering layer so that a Geometry's display list goes with it; the records
    // themselves know nothing of OpenGL.
    static void (*releaseDisplayList)(unsigned list);
};
