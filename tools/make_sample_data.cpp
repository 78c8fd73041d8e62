// Writes the sample geometry files and textures under the given data folder:
//   make_sample_data <data folder>
// Scenes are written by hand; they name these files.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/sample_floor.h"
#include "tools/sample_mesh.h"
#include "tools/sample_mesh_files.h"
#include "tools/sample_texture.h"

// Exits with 2 when the argument count is wrong, 1 when some file could not be written and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_data <data folder>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const auto geometry = data / "geometry";
    const auto textures = data / "textures";
    // Creates missing parents too and accepts folders that already exist, so the tool can be run
    // again over the same data.
    std::filesystem::create_directories(geometry);
    std::filesystem::create_directories(textures);

    // One geometry file to write. The faces of the mesh refer to materials by position in the
    // vector; the meshes below all use material 0, so one entry each is enough.
    struct Item {
        const char* file;
        const char* comment;
        SampleMesh mesh;
        std::vector<SampleMaterial> materials;
    };
    // The slab's centre height follows from its thickness: with sz = 1 and cz = -0.5 the top lies
    // at -0.5 + 0.5 = 0, and 20 / 10 tiles makes each 2 wide. The texture names must match the
    // files written into the textures folder further down.
    const Item items[] = {
        {"box.geo",
         "Unit cube centred on the origin.",
         makeBox(1, 1, 1),
         {{0.85f, 0.25f, 0.2f, ""}}},
        {"floor.geo",
         "Floor slab 20 x 20 x 1 whose top face is at z = 0, in 2 m tiles.",
         makeTiledSlab(20, 20, 1, -0.5f, 10),
         {{0.55f, 0.6f, 0.55f, ""}}},
        {"tetra.geo",
         "Corner tetrahedron with one red material.",
         makeTetrahedron(),
         {{1, 0, 0, ""}}},
        {"icosphere.geo",
         "Sphere of radius 0.5 (320 triangles).",
         makeIcosphere(0.5f, 2),
         {{0.25f, 0.45f, 0.9f, ""}}},
        {"cylinder.geo",
         "Cylinder of radius 0.4 and height 1 along z.",
         makeCylinder(0.4f, 1, 24),
         {{0.9f, 0.75f, 0.2f, ""}}},
        {"lprism.geo",
         "L-shaped prism: a concave solid.",
         makeLPrism(1.5f, 0.5f, 0.5f),
         {{0.3f, 0.75f, 0.35f, ""}}},
        {"crate.geo",
         "Unit cube with the wood texture on every face.",
         makeTexturedCube(1),
         {{1, 1, 1, "wood.tif"}}},
        {"checker_box.geo",
         "Unit cube with the checker texture on every face.",
         makeTexturedCube(1),
         {{1, 1, 1, "checker.png"}}},
    };
    bool ok = true;
    for (const auto& item : items) {
        // The call stands left of && so that it runs even when ok is already false; one failed
        // file doesn't keep the others from being written.
        ok = writeGeometryFile((geometry / item.file).string(), item.comment, item.mesh,
                               item.materials) &&
             ok;
    }
    // Mesh files as modelling tools write them, read through the import library.
    ok = writeObjFile((geometry / "torus.obj").string(), "torus", makeTorus(0.45f, 0.18f, 32, 16),
                      {0.8f, 0.3f, 0.75f, ""}) &&
         ok;
    // Six segments turn the cylinder into a hexagonal prism.
    ok = writeBinaryStl((geometry / "nut.stl").string(), "Hexagonal prism, radius 0.35",
                        makeCylinder(0.35f, 0.4f, 6)) &&
         ok;
    ok = writeTiff((textures / "wood.tif").string(), makeWoodTexture(128)) && ok;
    // 128 pixels over 8 cells gives squares of 16 pixels.
    ok = writePng((textures / "checker.png").string(), makeCheckerTexture(128, 8)) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_sample_data: some files could not be written\n");
        return 1;
    }
    return 0;
}
