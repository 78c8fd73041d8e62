/*
 * Strips an Assimp importer of the readers that do not list the wanted extension; an empty
 * extension leaves none.
 */
#include "meshfiles/mesh_formats.h"

#include <set>

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>

bool keepOnlyReadersFor(Assimp::Importer& importer, const std::string& extension) {
    bool kept = false;
    // Counts down because unregistering a reader shortens the list; those that move up have been
    // visited already.
    for (std::size_t i = importer.GetImporterCount(); i-- > 0;) {
        Assimp::BaseImporter* reader = importer.GetImporter(i);
        std::set<std::string> extensions;
        reader->GetExtensionList(extensions);
        if (!extension.empty() && extensions.count(extension) > 0) {
            kept = true;
            continue;
        }
        // The importer forgets a reader it is told to, without deleting it.
        if (importer.UnregisterLoader(reader) == aiReturn_SUCCESS)
            delete reader;
    }
    return kept;
}
