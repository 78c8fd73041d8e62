#pragma once

#include "meshfiles/mesh_import_limits.h"

// Run by the importer process on itself before it reads anything: to end when its caller does,
// limits of address space
// (left out where AddressSanitizer reserves its shadow memory: the parent watches the resident
// size there), CPU time and open files, no descriptor but the standard three, a failed
// allocation ending the process with ImporterOutOfMemory, and a system-call filter that
// refuses running programs, network access, and creating, writing or removing files. False
// with `reason` when a limit cannot be set; the filter is best effort.
bool confineImporter(const MeshImportLimits& limits, const char*& reason);

// Exit statuses of the importer process besides 0 (an answer was written).
constexpr int ImporterUsage = 2;
constexpr int ImporterOutOfMemory = 3;
constexpr int ImporterCannotConfine = 4;
