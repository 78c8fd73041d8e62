/*
 * Recognises scene files by the ending of their name and picks the Open dialog's first folder;
 * only the latter looks at the file system.
 */
#include "app/scene_paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

bool isSceneFileName(const std::string& path) {
    // For a shorter name, size() - 4 would wrap round to a huge offset.
    if (path.size() < 4) {
        return false;
    }
    std::string end = path.substr(path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".scn";
}

std::string openDialogFolder(const std::string& currentScene, const std::string& bundledScenes) {
    if (currentScene.empty()) {
        return bundledScenes;
    }
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::absolute(currentScene, error).parent_path();
    // A folder deleted since the scene was loaded falls back too.
    if (error || !std::filesystem::is_directory(folder, error)) {
        return bundledScenes;
    }
    return folder.string();
}
