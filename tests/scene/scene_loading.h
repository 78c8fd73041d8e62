#pragma once

#include <memory>
#include <string>

#include "render/scene_simulation.h"
#include "sim/rigid_body.h"
#include "tests/geometry/loading_fixture.h"

// A closed box of the given sides centred on (cx, cy, cz), faces outward, one grey material.
std::string boxGeometry(float sx, float sy, float sz, float cx = 0, float cy = 0, float cz = 0);

// Scene loads in a folder that holds the unit cube "box.geo" (centred on the origin); the
// scene brackets its own use of the image library.
class SceneLoadingTest : public LoadingTest {
  protected:
    SceneLoadingTest() { initialisesImageLibrary = false; }
    void SetUp() override;

    // Writes the scene text to "scene.scn" and loads it.
    std::unique_ptr<SceneSimulation> load(const std::string& text);

    static RigidBody& body(SceneSimulation& scene, int index);
};
