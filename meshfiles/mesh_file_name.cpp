/*
 * Classifies file names by the text after their last dot, without touching the disk.
 */
#include "meshfiles/mesh_file_name.h"

#include <cctype>
#include <string>

bool isMeshFileName(std::string_view name) {
    // Only the last path component counts: "v1.2/cup" has the base "cup" and so no extension.
    const std::size_t slash = name.find_last_of("/\\");
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == base.size())
        return false;
    const std::string_view extension = base.substr(dot + 1);
    const std::string_view geo = "geo";
    // Equal length is settled first, so the loop's index stays inside the extension. "GEO" gives
    // false, "gem" true.
    if (extension.size() != geo.size())
        return true;
    for (std::size_t i = 0; i < geo.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(extension[i])) != geo[i])
            return true;
    }
    return false;
}

// "parts/Cup.STL" gives "stl"; "v1.2/cup" gives an empty string because its last dot lies before
// the slash.
std::string meshExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}
