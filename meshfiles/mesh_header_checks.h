#pragma once

#include <optional>
#include <string>

#include "meshfiles/mesh_import_limits.h"

// Holds the counts a mesh file's header states against the file's own size before anything is
// imported, so that a file of a few hundred bytes cannot make the importer allocate gigabytes
// or loop for ever: a binary STL's triangle count and the counts of the limits; a PLY header
// that ends (end_header) and elements that fit the bytes after it; an OFF file's vertex and
// face counts against its bytes; a glTF or GLB file's chunks, buffers, buffer views and
// accessors against each other and the data there is. Reads only the header (all of a glTF
// file's JSON). The error to report, naming the count and the size, or nothing when the counts
// fit or the format has no header counts to check (the importer then decides).
std::optional<std::string> headerCountFault(const std::string& path, const std::string& extension,
                                            const MeshImportLimits& limits);
