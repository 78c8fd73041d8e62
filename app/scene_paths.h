#pragma once

#include <optional>
#include <string>
#include <vector>

// True for a file name that ends in ".scn", in any case.
bool isSceneFileName(const std::string& path);

// Where the Open dialog starts: the folder of the scene shown, else the bundled scenes.
std::string openDialogFolder(const std::string& currentScene, const std::string& bundledScenes);
