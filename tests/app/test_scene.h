#pragma once

#include <memory>
#include <string>

#include "app/scene_source.h"
#include "render/scene_simulation.h"

// A scene of one falling box under one light that counts how often its bodies were drawn:
// every advance draws each body once, so the count is the number of advances.
class CountingScene : public SceneSimulation {
  public:
    CountingScene();
    void drawBody(Geometry* piece, const Mat4* rotation, const BodyState* state) override;

    const BodyState& box() const { return *entries.front().body->current; }

    int draws = 0;
};

// Paths naming "broken" fail with a diagnostic at line 3 of that file; every other path gives
// a CountingScene. Needs the context current, as the window's loader does.
SceneLoad loadTestScene(const std::string& path);

// True when both states are the same bit for bit.
bool sameState(const BodyState& a, const BodyState& b);
