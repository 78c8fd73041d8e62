#pragma once

#include <array>
#include <string>
#include <vector>

// A closed triangle mesh being built for a sample geometry file. Triangles run
// counter-clockwise seen from outside, so their normals point out of the solid.
struct SampleMesh {
    struct Face {
        std::array<int, 3> corners;
        int material = 0;
        bool textured = false;
        std::array<float, 6> st{}; // s0 t0 s1 t1 s2 t2
    };
    std::vector<std::array<float, 3>> vertices;
    std::vector<Face> faces;

    int addVertex(float x, float y, float z);
    void addTriangle(int a, int b, int c, int material = 0);
    void addTexturedTriangle(int a, int b, int c, int material, std::array<float, 6> st);
};

// Axis-aligned box with the given sides, centred on (cx, cy, cz).
SampleMesh makeBox(float sx, float sy, float sz, float cx = 0, float cy = 0, float cz = 0);
// Unit cube centred on the origin whose every face shows the whole texture of material 0.
SampleMesh makeTexturedCube(float side);
// Corner tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1).
SampleMesh makeTetrahedron();
// Sphere of the given radius from an icosahedron subdivided `levels` times.
SampleMesh makeIcosphere(float radius, int levels);
// Cylinder along z, centred on the origin, with `segments` sides.
SampleMesh makeCylinder(float radius, float height, int segments);
// An L-shaped prism (a concave solid): the L of two unit squares' width, extruded along z.
SampleMesh makeLPrism(float arm, float width, float depth);

struct SampleMaterial {
    float r, g, b;
    std::string texture; // empty: untextured
};

// Writes the mesh in the geometry file language.
bool writeGeometryFile(const std::string& path, const std::string& comment, const SampleMesh& mesh,
                       const std::vector<SampleMaterial>& materials);
