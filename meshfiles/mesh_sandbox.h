#pragma once

#include <optional>
#include <string>

#include "meshfiles/imported_meshes.h"
#include "meshfiles/mesh_import_limits.h"

// Imports a mesh file in a child process, kestrel-mesh-import, so that whatever the import
// library does with a hostile file (abort, spin, take all memory, crash) ends that process and
// not the caller: the child is spawned with default signal handling, confines itself
// (importer_confinement.h), and is watched for wall time and resident memory by the caller,
// which kills it past either limit. The answer is read as it comes and checked before use.
//
// Chosen over a fork of the caller: the window and the commands have threads (the window
// system's, the renderer's, the thread pool's) whose locks a forked copy could inherit held,
// and the library would run in a copy of a process that has the scene, the GL context and
// every open file; a fresh program has none of them.
struct SandboxAnswer {
    std::optional<ImportedMeshes> meshes;
    // When there are no meshes: "the importer failed (aborted)" and the like, or why the
    // importer could not be run.
    std::string failure;
};

SandboxAnswer importInSandbox(const std::string& path, const MeshImportLimits& limits);

// The importer program: next to the running program, else where this build put it, else where
// it is installed. Empty when none is found. `program` overrides it (tests use importers that
// misbehave on purpose); empty restores the search.
std::string meshImporterProgram();
void setMeshImporterProgram(const std::string& program);
