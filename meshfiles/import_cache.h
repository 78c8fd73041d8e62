#pragma once

#include <optional>
#include <string>

#include "meshfiles/imported_meshes.h"
#include "meshfiles/mesh_import_limits.h"

// The importer's answers within one process, so that a scene of a hundred bodies of one mesh
// file starts the importer once. An answer is reused while the mesh file and every file its
// import read are the same files (device, inode), of the same size and time of last change,
// and the limits are the same; an edited file is imported again. Only answers of at most
// CachedAnswerBytes are kept (starting the importer costs a large file little beside its
// import, and its answer would be held twice), at most CachedBytes between them; past that the
// oldest go.
std::optional<ImportedMeshes> cachedImport(const std::string& path, const MeshImportLimits& limits);
void cacheImport(const std::string& path, const MeshImportLimits& limits,
                 const ImportedMeshes& meshes);
void clearImportCache();

inline constexpr std::size_t CachedBytes = std::size_t{64} << 20;
inline constexpr std::size_t CachedAnswerBytes = std::size_t{8} << 20;
