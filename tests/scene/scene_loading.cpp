/*
 * Supplies the scene tests with box geometry as text and with a fixture that writes a scene to
 * disk and runs it through loadScene, so file reading is tested along with parsing.
 */
#include "tests/scene/scene_loading.h"

#include "scene/scene_loader.h"

std::string boxGeometry(float sx, float sy, float sz, float cx, float cy, float cz) {
    std::string text = "8 vertices\n";
    // Corner 5 is binary 101, so it lies at +x, -y, +z: (0.5, -0.5, 0.5) for the unit cube.
    for (int i = 0; i < 8; ++i)
        text += "(" + std::to_string(cx + ((i & 1) ? sx : -sx) / 2) + ' ' +
                std::to_string(cy + ((i & 2) ? sy : -sy) / 2) + ' ' +
                std::to_string(cz + ((i & 4) ? sz : -sz) / 2) + ")\n";
    // Corner i has +x at bit 0, +y at bit 1, +z at bit 2; quads counter-clockwise from outside.
    text += "12 triangles\n"
            "(0 2 3 0) (0 3 1 0) (4 5 7 0) (4 7 6 0) (0 1 5 0) (0 5 4 0)\n"
            "(2 6 7 0) (2 7 3 0) (0 4 6 0) (0 6 2 0) (1 3 7 0) (1 7 5 0)\n"
            "1 materials color 0 (0.5 0.5 0.5)\n";
    return text;
}

void SceneLoadingTest::SetUp() {
    LoadingTest::SetUp();
    write("box.geo", boxGeometry(1, 1, 1));
}

std::unique_ptr<SceneSimulation> SceneLoadingTest::load(const std::string& text) {
    write("scene.scn", text);
    return loadScene("scene.scn", diagnostics);
}

RigidBody& SceneLoadingTest::body(SceneSimulation& scene, int index) {
    // at() throws on an index outside the list instead of reading past it.
    return *scene.entries.at(static_cast<std::size_t>(index)).body;
}
