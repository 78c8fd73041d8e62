#pragma once

#include <array>
#include <string>
#include <vector>

// A triangle mesh for writing test files of the formats the import library reads. Triangles
// run counter-clockwise seen from outside unless a test says otherwise.
struct TestMesh {
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<int, 3>> triangles;
};

// The box [x0, x1] x [y0, y1] x [z0, z1] with 8 shared corners and 12 outward triangles, two per
// face in the order -x, +x, -y, +y, -z, +z.
TestMesh boxMesh(float x0, float y0, float z0, float x1, float y1, float z1);
// A sphere of `slices` x `stacks` quads, 2 * slices * (stacks - 1) triangles.
TestMesh sphereMesh(float radius, int slices, int stacks);

// The mesh in the geometry file language, one grey material.
std::string geometryText(const TestMesh& mesh);

// Face `face` (0 to 5) of a box mesh removed or turned over, every face turned over.
TestMesh withoutFace(TestMesh mesh, int face);
TestMesh withFaceFlipped(TestMesh mesh, int face);
TestMesh insideOut(TestMesh mesh);

// File texts; STL and OFF repeat or list corners as those formats do.
std::string asciiStl(const TestMesh& mesh);
std::string binaryStl(const TestMesh& mesh);
std::string asciiPly(const TestMesh& mesh);
std::string off(const TestMesh& mesh);
// An OBJ file with one object per mesh (named by `names`), each using material `materials[i]`
// of the library `mtlFile` when that is not empty.
std::string obj(const std::vector<TestMesh>& meshes, const std::vector<std::string>& names,
                const std::string& mtlFile = "", const std::vector<std::string>& materials = {});
