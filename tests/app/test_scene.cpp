/*
 * Builds the scene the window tests run on, one box of mass 1 under one light, and takes the place
 * of a scene loader by judging a path only by its text. A draw is counted before the base class
 * carries it out.
 */
#include "tests/app/test_scene.h"

#include <cstring>

#include "geometry/display_list.h"
#include "sim/rigid_body.h"
#include "tests/render/export_scene.h"

CountingScene::CountingScene() {
    auto pieces = std::make_unique<GeometryList>();
    pieces->append(colouredBox({0.0f, 0.0f, 2.0f}, 1.0f, {0.9f, 0.5f, 0.2f}));
    auto body = std::make_unique<RigidBody>(contactModel.get(), std::move(pieces), 1.0f);
    // Compiling comes before addBody, since body is handed over there and must not be used
    // afterwards.
    for (const auto& piece : *body->pieces) {
        compileDisplayList(piece.get());
    }
    addBody(std::move(body));
    Light light;
    light.diffuse = {1.0f, 1.0f, 1.0f};
    light.ambient = {0.2f, 0.2f, 0.2f};
    addLight(light);
    buildLightList();
}

void CountingScene::drawBody(Geometry* piece, const Mat4* rotation, const BodyState* state) {
    ++draws;
    SceneSimulation::drawBody(piece, rotation, state);
}

SceneLoad loadTestScene(const std::string& path) {
    if (path.find("broken") != std::string::npos) {
        return {nullptr, path + ":3: parse error"};
    }
    return {std::make_unique<CountingScene>(), ""};
}

bool sameState(const BodyState& a, const BodyState& b) {
    return std::memcmp(&a, &b, sizeof(BodyState)) == 0;
}
