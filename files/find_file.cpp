#include "files/find_file.h"

#include "files/path_text.h"

#include <array>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

struct SearchPathRow {
    const char* extension;
    const char* searchPath;
};

// Consulted only when the caller passes no search path. The '$' characters are ordinary: these
// entries name directories literally (a folder called $TEXTURES$ under the current one), since
// references are written &NAME&. The "dll" row names no sibling build folders of its own.
constexpr std::array<SearchPathRow, 3> defaultSearchPaths{{
    {"tif", ".;$TEXTURES$"},
    {"dll", ".;$MODULES$;$SHADERS$"},
    {"sdr", ".;$SHADERS"},
}};

const char* tableSearchPath(const std::string& key) {
    for (const SearchPathRow& row : defaultSearchPaths)
        if (key == row.extension)
            return row.searchPath;
    return nullptr;
}

// Step 3 of the join: one separator between directory and name, then the absolute form.
std::string joinExpanded(const std::string& expanded, const std::string& name) {
    std::string joined = expanded;
    if (!joined.empty() && joined.back() != hostSeparator())
        joined += hostSeparator();
    joined += toHostSeparators(name);
    return isAbsolutePath(joined) ? joined : makeAbsolute(joined);
}

} // namespace

std::vector<std::string> findFileCandidates(const std::string& name, const char* extension,
                                            const char* searchPath) {
    std::vector<std::string> candidates;
    std::string candidate = toHostSeparators(name);
    if (extension)
        candidate += std::string(".") + extension;

    // The table key is everything after the first '.', directory part included, so
    // "../maps/box.tif" matches no row; a name without '.' is only ever tried as given.
    size_t dot = candidate.find('.');
    const char* chosen = nullptr;
    if (dot != std::string::npos)
        chosen = searchPath ? searchPath : tableSearchPath(candidate.substr(dot + 1));

    if (chosen) {
        for (const std::string& directory : splitSearchPath(chosen)) {
            DirectoryExpansion expansion = expandReferences(directory);
            // A directory that expands to nothing, or whose references never stop expanding,
            // names no place to look.
            if (!expansion.complete || expansion.text.empty())
                continue;
            candidates.push_back(joinExpanded(expansion.text, candidate));
        }
    }
    candidates.push_back(candidate);
    return candidates;
}

std::optional<std::string> findFile(const std::string& name, const char* extension,
                                    const char* searchPath) {
    for (std::string& path : findFileCandidates(name, extension, searchPath))
        if (fileExists(path))
            return std::move(path);
    return std::nullopt;
}

std::string resolveInDirectory(const std::string& name, const std::string& directory) {
    // An empty expansion joins nothing before the name, which then stands relative to the
    // current directory rather than to the file-system root.
    return joinExpanded(expandReferences(directory).text, name);
}

bool fileExists(const std::string& path) {
    if (path.empty())
        return false;
#ifdef _WIN32
    return _access(path.c_str(), 0) == 0;
#else
    return access(path.c_str(), F_OK) == 0;
#endif
}
