#pragma once

#include <optional>
#include <string>
#include <vector>

// True for a file name that ends in ".scn", in any case.
bool isSceneFileName(const std::string& path);

// The scene a drop opens: the first of the dropped local files that is a scene file.
std::optional<std::string> droppedScene(const std::vector<std::string>& paths);

// Where the Open dialog starts: the folder of the scene shown, else the bundled scenes.
std::string openDialogFolder(const std::string& currentScene, const std::string& bundledScenes);
