#pragma once

#include <string>

#include "meshfiles/imported_meshes.h"
#include "meshfiles/mesh_import_limits.h"

// Reads a mesh file with the import library, in the process that is to run it (the importer
// process, see mesh_sandbox.h): only the library's readers for the file's extension, and only
// files inside the mesh file's folder through MeshIoSystem. One ImportedMesh per mesh of the
// file and per node that places it: triangulated, with the node transforms applied (a mirroring
// transform keeps the winding outward), one material each (the mesh's diffuse colour and its
// diffuse texture's name where the mesh has texture coordinates). Points and lines are left
// out. Nothing is checked here beyond what reading needs: the meshes may be open or empty.
// What the library cannot read, and more triangles or vertices than `limits` allow, are
// errors among the messages; a texture that is ignored is a warning.
ImportedMeshes importMeshFile(const std::string& path, const MeshImportLimits& limits);
