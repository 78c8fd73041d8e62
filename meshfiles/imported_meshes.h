#pragma once

#include <array>
#include <string>
#include <vector>

#include "math/vec3.h"

// What the importer hands back from its own process: plain values only, no pointers, so that
// it crosses a pipe as bytes (see mesh_wire.h) and nothing of the importer's memory is trusted.

// A mesh's one material as the file states it; colours are in 0..1.
struct ImportedMaterial {
    bool hasColour = false; // false: the default grey
    Vec3 colour{0.8f, 0.8f, 0.8f};
    bool hasSpecular = false;
    Vec3 specular{0.0f, 0.0f, 0.0f};
    std::string texture; // the diffuse texture's name as the file gives it; empty for none
};

struct ImportedMesh {
    std::string name;
    std::vector<Vec3> vertices;              // mesh file coordinates, node placements applied
    std::vector<std::array<int, 3>> corners; // counter-clockwise seen from outside
    // Texture coordinates s0 t0 s1 t1 s2 t2 per triangle when the material has a texture;
    // empty otherwise.
    std::vector<float> textureCoordinates;
    ImportedMaterial material;
};

// A finding about the file, reported by the parent as an error or a warning naming it.
struct ImportMessage {
    bool error = false;
    std::string text;
};

struct ImportedMeshes {
    std::vector<ImportedMesh> meshes;
    std::vector<ImportMessage> messages;
    std::vector<std::string> filesRead; // every file the import opened, the mesh file's too

    void error(std::string text) { messages.push_back({true, std::move(text)}); }
    void warning(std::string text) { messages.push_back({false, std::move(text)}); }
};
