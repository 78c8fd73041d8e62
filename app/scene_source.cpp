#include "app/scene_source.h"

SceneLoad loadSceneFile(const std::string& path) {
    return {nullptr, path + ": scene files cannot be read yet"};
}
