#pragma once

#include <string>

#include "tests/render/export_scene.h"

// A temporary folder to hold a scene and its geometry files, named relative to it.
class SceneFolder : public TemporaryFolder {
  public:
    // Writes `text` into the file `name` of the folder; returns `name`.
    std::string write(const std::string& name, const std::string& text) const;
    // Copies a file of the sample data ("geometry/box.geo") into the folder as `name`.
    void copyData(const std::string& dataName, const std::string& name) const;
};
