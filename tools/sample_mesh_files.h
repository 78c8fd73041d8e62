#pragma once

#include <string>

#include "tools/sample_mesh.h"

// A ring around z: `major` from the axis to the tube's centre, `minor` the tube's radius,
// `around` segments along the ring and `across` around the tube.
SampleMesh makeTorus(float major, float minor, int around, int across);

// Writes the mesh as an OBJ file with its material library beside it (the same name ending in
// .mtl): one object called `object` with the material's diffuse colour.
bool writeObjFile(const std::string& path, const std::string& object, const SampleMesh& mesh,
                  const SampleMaterial& material);
// Writes the mesh as a binary STL file (every triangle with its own corners and normal).
bool writeBinaryStl(const std::string& path, const std::string& header, const SampleMesh& mesh);
