#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "meshfiles/imported_meshes.h"

// The importer process's answer as bytes on its standard output, in the machine's own byte
// order (both ends are the same build). decodeImport checks every count against the bytes that
// are left and every corner against its mesh's vertices, so a damaged or cut-off answer is
// refused rather than trusted.
std::string encodeImport(const ImportedMeshes& meshes);
std::optional<ImportedMeshes> decodeImport(std::string_view bytes);
