/*
 * Answers from a newly built Assimp importer, which knows its readers without being given a file.
 */
#include "meshfiles/mesh_extensions.h"

#include <assimp/Importer.hpp>

#include "meshfiles/mesh_file_name.h"

bool meshImportReads(std::string_view name) {
    if (!isMeshFileName(name))
        return false;
    // isMeshFileName has ensured a dot, so substr passes an extension such as ".obj".
    const std::size_t dot = name.find_last_of('.');
    const Assimp::Importer importer;
    return importer.IsExtensionSupported(std::string(name.substr(dot)));
}

std::string meshImportExtensions() {
    const Assimp::Importer importer;
    std::string list;
    importer.GetExtensionList(list);
    return list;
}
