#pragma once

#include <cstddef>

// What one mesh file may cost. The import runs in a process of its own under these limits (see
// mesh_sandbox.h); the counts a file's header states are held to them before it is imported.
struct MeshImportLimits {
    std::size_t memoryBytes = 0; // the importer process's address space
    int seconds = 0;             // its CPU time and its wall time, each
    int openFiles = 0;           // descriptors it may hold at once
    long long triangles = 0;     // all meshes of the file together, after import
    long long vertices = 0;
};

// The limits for this machine: a quarter of its memory for the importer, between 1 and 4 GB,
// and as many triangles as fit in the memory they take here and in the collision kit
// (MeshBytesPerTriangle), so that a file the importer can read is one the scene can hold.
MeshImportLimits meshImportLimits();

// What a triangle of an imported mesh costs at most, in the importer and after it, in bytes.
constexpr std::size_t MeshBytesPerTriangle = 256;
