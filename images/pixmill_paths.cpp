/*
 * Turns image names into file paths, trying the name itself before the search path when reading.
 */
#include "images/pixmill_paths.h"

#include "files/find_file.h"
#include "files/path_text.h"

std::optional<std::string> locateImage(const std::string& name, const std::string& input) {
    std::string asGiven = toHostSeparators(name);
    if (fileExists(asGiven))
        return asGiven;
    if (input.empty())
        return std::nullopt;
    // The search gets the name as the caller passed it, not the converted form.
    return findFile(name, nullptr, input.c_str());
}

std::string outputImagePath(const std::string& name, const std::string& output) {
    std::string file = toHostSeparators(name) + ".png";
    std::string folder = toHostSeparators(output);
    if (folder.empty() || isAbsolutePath(file))
        return file;
    if (folder.back() != hostSeparator())
        folder += hostSeparator();
    // With "/" as separator, "shot" and "out" give "out/shot.png".
    return folder + file;
}
